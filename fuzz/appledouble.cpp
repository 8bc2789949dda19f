#include "Platform/AppleDoubleSidecar.h"
#include "QuietLogging.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarrowin::fuzzing::silenceLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<tarrowin::AppleDoubleSidecar> sidecar = tarrowin::AppleDoubleSidecar::parse(bytes);
    if (!sidecar) {
        return 0;
    }
    for (const QByteArray& name : sidecar->names()) {
        const std::optional<QByteArray> value = sidecar->value(name);
        if (!value) {
            __builtin_trap();  // every listed name has a value
        }
    }
    return 0;
}
