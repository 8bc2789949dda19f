#pragma once

#include "Models/FileSize.h"
#include "Utilities/AutoExpiringCache.h"
#include "Utilities/Path.h"

namespace tarrowin {

// The total sizes computed for shown items, kept for two minutes so that showing an item again soon needs no
// new computation. Made on first use; lives for the rest of the process.
AutoExpiringCache<Path, FileSize>& knownSizes();

} // namespace tarrowin
