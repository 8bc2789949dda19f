#include "Platform/HiddenFlag.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Anyone can write a folder's ".hidden" in a shared folder: any bytes give a list of names, in one pass, and a
// list of N names written one to a line, with LF or CR LF endings, gives back those N names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)tarrowin::HiddenFlag::parseList(bytes);

    QList<QByteArray> names;
    QByteArray list;
    bool crlf = size > 0 && (data[0] & 1) != 0;
    for (QByteArray name : bytes.split('\n')) {
        name.replace('\r', '_');
        if (name.isEmpty()) {
            continue;
        }
        names.append(name);
        list += name + (crlf ? "\r\n" : "\n");
        crlf = !crlf;
    }
    if (!names.isEmpty() && (data[size - 1] & 1) != 0) {
        list.chop(list.endsWith("\r\n") ? 2 : 1); // the last line may lack its ending
    }
    if (tarrowin::HiddenFlag::parseList(list) != names) {
        std::abort();
    }
    return 0;
}
