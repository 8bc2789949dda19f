#include "Platform/AppleDoubleSidecar.h"
#include "QuietLogging.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarrowin::fuzzing::silenceLogging();
    return 0;
}

namespace {

void check(const QByteArray& bytes) {
    const std::optional<tarrowin::AppleDoubleSidecar> sidecar = tarrowin::AppleDoubleSidecar::parse(bytes);
    if (!sidecar) {
        return;
    }
    qsizetype total = 0;
    for (const QByteArray& name : sidecar->names()) {
        const std::optional<QByteArray> value = sidecar->value(name);
        if (!value) {
            __builtin_trap(); // every listed name has a value
        }
        if (name != tarrowin::AppleDoubleSidecar::finderInfoName) {
            total += value->size();
        }
    }
    if (total > bytes.size()) {
        __builtin_trap(); // the values together are never larger than the sidecar
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check(bytes);
    // Inputs stay small, so the same bytes are also read as the start of a 1 MiB sidecar: entries may then point
    // at ranges far larger than the input, as those of a real sidecar beside a file can.
    if (!bytes.isEmpty() && (bytes.back() & 1) != 0) {
        check(bytes + QByteArray(1024 * 1024 - bytes.size(), '\0'));
    }
    return 0;
}
