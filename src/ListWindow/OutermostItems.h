#pragma once

#include "Utilities/Path.h"

#include <vector>

namespace tarrowin {

// The items of a batch that no other item of the batch holds: moving, copying or trashing a folder takes what is
// inside it along, so the items inside must not be handled again on their own. In the batch's order.
std::vector<Path> outermostItems(const std::vector<Path>& items);

// Whether `inner` lies somewhere inside the folder `outer`.
bool liesInside(const Path& inner, const Path& outer);

} // namespace tarrowin
