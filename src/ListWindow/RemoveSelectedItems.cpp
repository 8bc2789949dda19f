/*
 * Removes the selected rows from a list, either directly or after recycling their items. Without
 * `trash` the event goes out at once. With it, a background task recycles the outermost items,
 * works out which rows went with them and reports those to the store, which is held weakly
 * meanwhile.
 */
#include "ListWindow/RemoveSelectedItems.h"

#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Shell/GlobalCommands.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/OutermostItems.h"
#include "ListWindow/SheetAlert.h"
#include "Platform/Workspace.h"
#include "Utilities/Localizable.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace tarrowin {

namespace {

const QString table = QStringLiteral("ListWindow+Commands");

} // namespace

void RemoveSelectedItems::execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const {
    const std::vector<Path> selection = state.selectedItems();
    if (!trash) {
        core->send(ItemsRemovedEvent(selection, false));
        return;
    }
    // Only the Trash path stops here; without `trash` the event is sent even for an empty
    // selection.
    if (selection.empty()) {
        return;
    }
    QPointer<QWidget> window = state.view ? state.view->window() : nullptr;
    std::weak_ptr<ListWindowStore> weakCore = core;
    Concurrency::runInBackground([selection, weakCore, window] {
        // Items inside a selected folder go to the Trash with it; recycled again on their own they would fail.
        const std::vector<Path> outermost = outermostItems(selection);
        QList<QByteArray> bytes;
        for (const Path& path : outermost) {
            bytes.append(path.url().pathBytes());
        }
        // The outcome pairs old path bytes with new ones, so the loop below finds what went by
        // comparing raw bytes.
        const Workspace::RecycleOutcome outcome = Workspace::recycle(bytes);
        std::vector<Path> went;
        QStringList moved;
        for (const Path& path : outermost) {
            for (const auto& [before, after] : outcome.moved) {
                if (before == path.url().pathBytes()) {
                    went.push_back(path);
                    moved.append(path.description() + QStringLiteral(": ") + QString::fromUtf8(after));
                    break;
                }
            }
        }
        std::vector<Path> gone;
        for (const Path& path : selection) {
            // With /a and /a/b selected, only /a is recycled; once it went, both rows count as
            // gone. Had it failed, both would stay.
            if (std::any_of(went.begin(), went.end(),
                            [&path](const Path& folder) { return path == folder || liesInside(path, folder); })) {
                gone.push_back(path);
            }
        }
        // An error does not end the task: items that went before or beside the failed one still
        // lose their rows below.
        if (outcome.error) {
            LOG_ERROR("failed to recycle items. item=[{}] error={}", moved.join(QStringLiteral(", ")), *outcome.error);
            // Widgets belong to the main thread. The guarded pointer is null if the window was
            // destroyed by then, and the alert stands free.
            Concurrency::runOnMainThread([window, error = *outcome.error] {
                showWarningSheet(window,
                                 localized(QStringLiteral("Some items could not be moved to the Trash."), table), error,
                                 localized(QStringLiteral("OK"), table));
            });
        } else {
            LOG_DEBUG("recycled items successfully. items={}", GlobalCommands::describe(selection));
        }
        if (const auto store = weakCore.lock(); store && !gone.empty()) {
            store->send(ItemsRemovedEvent(std::move(gone), true));
        }
    });
}

} // namespace tarrowin
