/*
 * Shows open panels without blocking and passes the user's choice to a callback as paths. The
 * choosers that accept any thread first hop to the main thread, where the panel lives, and then
 * hand the result to a background thread. A cancelled panel never reaches the callback, so callers
 * must not wait for it.
 */
#include "Utilities/Dialogs.h"

#include "Components/Concurrency.h"
#include "Components/MainThread.h"
#include "Utilities/FileSystems.h"
#include "Utilities/OpenPanel.h"

#include <QDir>

namespace tarrowin {

namespace {

Path pathOf(const QString& chosen) {
    return Path(FileSystems::defaultSystem(), FileUrl::fromPath(QDir(chosen).absolutePath()));
}

// Shows a new panel; `ended` hears what was chosen after OK with a choice, and nothing else.
void openPanel(const OpenPanel::Choices& choices, std::function<void(const QStringList&)> ended) {
    // The panel has no parent and show() returns at once, so it must delete itself on closing;
    // nobody else holds it.
    auto* panel = new OpenPanel(choices);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(panel, &QDialog::finished, panel, [panel, ended = std::move(ended)](int result) {
        if (result == QDialog::Accepted && !panel->chosenPaths().isEmpty()) {
            ended(panel->chosenPaths());
        }
    });
    panel->show();
}

// Work runs before the return when already on the main thread and is queued otherwise, so callers
// cannot rely on either order.
void onMainThread(std::function<void()> work) {
    if (MainThread::isCurrent()) {
        work();
    } else {
        Concurrency::runOnMainThread(std::move(work));
    }
}

} // namespace

void Dialogs::chooseFile(bool allowDirectories, std::function<void(const Path&)> callback) {
    // There is no thread hop here, unlike in the two choosers below. The first() call is sound
    // because openPanel drops empty choices.
    openPanel({false, allowDirectories, true},
              [callback = std::move(callback)](const QStringList& chosen) { callback(pathOf(chosen.first())); });
}

void Dialogs::chooseFiles(bool allowDirectories, bool allowFiles,
                          std::function<void(const std::vector<Path>&)> callback) {
    onMainThread([allowDirectories, allowFiles, callback = std::move(callback)] {
        openPanel({true, allowDirectories, allowFiles}, [callback](const QStringList& chosen) {
            std::vector<Path> paths;
            paths.reserve(static_cast<std::size_t>(chosen.size()));
            for (const auto& item : chosen) {
                paths.push_back(pathOf(item));
            }
            // The paths are moved into the task because the chosen list lives only as long as the
            // panel's handler.
            Concurrency::runInBackground([callback, paths = std::move(paths)] { callback(paths); });
        });
    });
}

void Dialogs::chooseDirectory(std::function<void(const Path&)> callback) {
    onMainThread([callback = std::move(callback)] {
        openPanel({false, true, false}, [callback](const QStringList& chosen) {
            // Copied out by value, since the background task outlives the list it came from.
            const QString first = chosen.first();
            Concurrency::runInBackground([callback, first] { callback(pathOf(first)); });
        });
    });
}

} // namespace tarrowin
