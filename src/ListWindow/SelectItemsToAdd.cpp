/*
 * Lets the user choose items and hands them to the list's store as one ItemsAddedEvent. The
 * callback holds the store weakly, so a list that goes away while the panel is open is not kept
 * alive and the choice is dropped.
 */
#include "ListWindow/SelectItemsToAdd.h"

#include "Components/LogBackend.h"
#include "Shell/GlobalCommands.h"
#include "ListWindow/ListWindowEvents.h"
#include "Utilities/Dialogs.h"
#include "Utilities/FileSystem.h"

namespace tarrowin {

void SelectItemsToAdd::execute(const ListWindowState&, const std::shared_ptr<ListWindowStore>& core) const {
    chooseAndAdd(core, true, false);
}

void SelectItemsToAdd::chooseAndAdd(const std::shared_ptr<ListWindowStore>& core, bool allowFiles, bool contents) {
    std::weak_ptr<ListWindowStore> weakCore = core;
    Dialogs::chooseFiles(true, allowFiles, [weakCore, contents](const std::vector<Path>& chosen) {
        LOG_DEBUG("passing msg to event loop. message={}", GlobalCommands::describe(chosen));
        const auto store = weakCore.lock();
        if (!store) {
            return;
        }
        if (!contents) {
            store->send(ItemsAddedEvent(chosen));
            return;
        }
        std::vector<Path> entries;
        for (const Path& folder : chosen) {
            if (!folder.fileSystem().isDirectory(folder)) {
                continue;
            }
            // A folder that cannot be listed adds nothing while the others still count, so the
            // event can carry an empty list.
            if (const auto listed = folder.fileSystem().contentsOf(folder)) {
                entries.insert(entries.end(), listed->begin(), listed->end());
            }
        }
        store->send(ItemsAddedEvent(std::move(entries)));
    });
}

} // namespace tarrowin
