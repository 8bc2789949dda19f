#pragma once

#include "Shell/ApplicationEvents.h"

namespace tarrowin {

// Items that were moved or renamed: each old path to its new path.
struct ItemsMoved : Event {
    PathRenames items;
    explicit ItemsMoved(PathRenames moved) : items(std::move(moved)) {}
};

} // namespace tarrowin
