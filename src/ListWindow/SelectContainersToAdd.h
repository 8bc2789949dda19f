#pragma once

#include "ListWindow/ListWindowState.h"

#include <memory>

namespace tarrowin {

// Asks for folders in an open panel and adds their entries, not the folders themselves, to the list.
struct SelectContainersToAdd {
    void execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const;
};

} // namespace tarrowin
