#include "QuietLogging.h"
#include "Shell/StoredDropKeys.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarrowin::fuzzing::silenceLogging();
    return 0;
}

// The drop-key bindings the Preferences read from the settings file, which anyone may edit: whatever decodes
// must be written and read back unchanged, so a Save never alters a binding it did not touch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tarrowin::StoredDropKeys;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto decoded = StoredDropKeys::decode(bytes);
    if (!decoded.readable && !decoded.pairs.empty()) {
        std::abort();
    }
    const auto again = StoredDropKeys::decode(StoredDropKeys::encode(decoded.pairs));
    if (!again.readable || !again.errors.isEmpty() || again.pairs != decoded.pairs) {
        std::abort();
    }
    return 0;
}
