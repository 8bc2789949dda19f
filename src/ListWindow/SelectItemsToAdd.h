#pragma once

#include "ListWindow/ListWindowState.h"

#include <memory>

namespace tarrowin {

// Asks for files and folders in an open panel and adds the chosen ones to the list.
struct SelectItemsToAdd {
    void execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const;

    // Shows the panel (folders always, files when allowed); after OK, on the panel's background thread, adds
    // the chosen items, or with `contents` the entries of the chosen folders in place of the folders.
    static void chooseAndAdd(const std::shared_ptr<ListWindowStore>& core, bool allowFiles, bool contents);
};

} // namespace tarrowin
