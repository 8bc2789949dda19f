#pragma once

#include "ListWindow/ListWindowState.h"

#include <memory>

namespace tarrowin {

// Takes the selected rows out of the list; with `trash`, moves their items to the Trash first and takes out
// exactly the rows of the items that went.
struct RemoveSelectedItems {
    bool trash = false;

    void execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const;
};

} // namespace tarrowin
