#include "QuietLogging.h"
#include "Utilities/SystemInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarrowin::fuzzing::silenceLogging();
    return 0;
}

// The account files are text; any bytes give a list of names, and the names of well-formed lines come back in
// their order, those beginning with "_" left out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)tarrowin::SystemInfo::recordNames(bytes);

    QByteArray file;
    QStringList expected;
    for (QByteArray name : bytes.split('\n')) {
        name.replace(':', '.');
        if (name.isEmpty() || name.startsWith('#') || name.startsWith('+') || name.startsWith('-')) {
            continue;
        }
        file += name + ":x:1000:1000:Someone:/home/someone:/bin/sh\n";
        const QString text = QString::fromUtf8(name);
        if (!text.startsWith(QLatin1Char('_'))) {
            expected.append(text);
        }
    }
    if (tarrowin::SystemInfo::recordNames(file) != expected) {
        std::abort();
    }
    return 0;
}
