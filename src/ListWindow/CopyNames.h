#pragma once

#include "ListWindow/ListWindowState.h"

#include <memory>

namespace tarrowin {

// Puts the selected items' names on the clipboard as plain text, one per line.
struct CopyNames {
    void execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const;
};

} // namespace tarrowin
