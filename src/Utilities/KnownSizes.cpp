/*
 * Gives all callers one shared cache of computed sizes.
 */
#include "Utilities/KnownSizes.h"

namespace tarrowin {

AutoExpiringCache<Path, FileSize>& knownSizes() {
    // It is never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* sizes = new AutoExpiringCache<Path, FileSize>(120, 100);
    return *sizes;
}

} // namespace tarrowin
