/*
 * Opens the shared add panel with files disallowed and asks for the chosen folders' entries.
 */
#include "ListWindow/SelectContainersToAdd.h"

#include "ListWindow/SelectItemsToAdd.h"

namespace tarrowin {

void SelectContainersToAdd::execute(const ListWindowState&, const std::shared_ptr<ListWindowStore>& core) const {
    SelectItemsToAdd::chooseAndAdd(core, false, true);
}

} // namespace tarrowin
