#include "ListWindow/RemoveSelectedItems.h"

#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "GlobalCommands.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/SheetAlert.h"
#include "Platform/Workspace.h"
#include "Utilities/Localizable.h"

#include <QPointer>
#include <QStringList>

namespace tarrowin {

namespace {

const QString table = QStringLiteral("ListWindow+Commands");

} // namespace

void RemoveSelectedItems::execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const
{
    const std::vector<Path> selection = state.selectedItems();
    if (!trash) {
        core->send(ItemsRemovedEvent(selection, false));
        return;
    }
    if (selection.empty()) {
        return;
    }
    QPointer<QWidget> window = state.view ? state.view->window() : nullptr;
    std::weak_ptr<ListWindowStore> weakCore = core;
    Concurrency::runInBackground([selection, weakCore, window] {
        QList<QByteArray> bytes;
        for (const Path& path : selection) {
            bytes.append(path.url().pathBytes());
        }
        const Workspace::RecycleOutcome outcome = Workspace::recycle(bytes);
        std::vector<Path> gone;
        QStringList moved;
        for (const Path& path : selection) {
            for (const auto& [before, after] : outcome.moved) {
                if (before == path.url().pathBytes()) {
                    gone.push_back(path);
                    moved.append(path.description() + QStringLiteral(": ") + QString::fromUtf8(after));
                    break;
                }
            }
        }
        if (outcome.error) {
            LOG_ERROR("failed to recycle items. item=[{}] error={}", moved.join(QStringLiteral(", ")), *outcome.error);
            Concurrency::runOnMainThread([window, error = *outcome.error] {
                showWarningSheet(window, localized(QStringLiteral("Some items could not be moved to the Trash."), table),
                                 error, localized(QStringLiteral("OK"), table));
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
