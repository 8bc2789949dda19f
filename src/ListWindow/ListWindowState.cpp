#include "ListWindow/ListWindowState.h"

#include "Components/LogBackend.h"
#include "Components/MainThread.h"
#include "Components/Reporting.h"
#include "Shell/ItemsMoved.h"
#include "ListWindow/ListWindowEvents.h"
#include "Utilities/ItemViewSelection.h"

#include <QItemSelectionModel>
#include <QSet>

#include <algorithm>
#include <thread>

namespace tarrowin {

namespace {

// The data source is a GUI object: whichever copy of the state lets go of it last, it is deleted on the GUI
// thread.
std::shared_ptr<ListWindowDataSource2> makeDataSource() {
    return std::shared_ptr<ListWindowDataSource2>(new ListWindowDataSource2(), [](ListWindowDataSource2* source) {
        if (MainThread::isCurrent()) {
            delete source;
        } else {
            MainThread::post([source] { delete source; });
        }
    });
}

// Runs on the GUI thread, at once when already there.
void onMainThread(const std::function<void()>& work) {
    if (MainThread::isCurrent()) {
        work();
    } else {
        MainThread::runAndWait(work);
    }
}

} // namespace

ListWindowState::ListWindowState() : dataSource(makeDataSource()), lastUpdated(QDateTime::currentDateTime()) {}

void ListWindowState::react(const Event& event) {
    if (const auto* loaded = eventAs<ListWindowLoadedEvent>(event)) {
        view = loaded->outlineView;
    } else if (const auto* added = eventAs<ItemsAddedEvent>(event)) {
        addItems(added->items);
    } else if (const auto* removed = eventAs<ItemsRemovedEvent>(event)) {
        removeItems(removed->items, removed->moveToTrash);
    } else if (const auto* moved = eventAs<ItemsMoved>(event)) {
        replaceItems(moved->items);
    } else if (const auto* renamed = eventAs<ItemsRenamed>(event)) {
        replaceItems(renamed->changes);
    }
    lastUpdated = QDateTime::currentDateTime();
}

void ListWindowState::addItems(const std::vector<Path>& items) {
    const auto source = dataSource;
    // Rows are made a batch at a time, the batch split between a few threads, since each row waits on the disk.
    const size_t workers = items.size() < 256 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    // The outline lays out all its rows again after every batch, so batches grow with the rows already sent:
    // the layouts of a long list then cost a few times its rows instead of its rows squared, and the first rows
    // still show at once.
    for (size_t first = 0, count = 0; first < items.size(); first += count) {
        count = std::min<size_t>(std::max<size_t>(batchSize, first / 2), items.size() - first);
        std::vector<std::unique_ptr<PathListItem>> batch(count);
        const auto make = [&items, &batch, first, count, workers](size_t worker) {
            PathListItem::VolumeNames volumeNames;
            for (size_t index = worker; index < count; index += workers) {
                const Path& path = items[first + index];
                // The empty path names no item.
                batch[index] = path.url().isEmpty() ? nullptr : PathListItem::make(path, volumeNames);
            }
        };
        std::vector<std::thread> helpers;
        for (size_t worker = 1; worker < workers; ++worker) {
            helpers.emplace_back(make, worker);
        }
        make(0);
        for (std::thread& helper : helpers) {
            helper.join();
        }
        const auto missing = std::remove(batch.begin(), batch.end(), nullptr);
        for (auto skipped = missing; skipped != batch.end(); ++skipped) {
            LOG_ERROR("expected item to exist, but it was missing. item was skipped");
            Reporting::trackEvent(QStringLiteral("nil PathListItem"));
        }
        batch.erase(missing, batch.end());
        if (!batch.empty()) {
            onMainThread([&batch, &source] { source->appendRows(std::move(batch)); });
        }
    }
}

void ListWindowState::removeItems(const std::vector<Path>& items, bool everywhere) {
    QSet<FileUrl> urls;
    for (const Path& path : items) {
        urls.insert(path.url());
    }
    const auto source = dataSource;
    const QPointer<QTreeView> outline = view;
    onMainThread([&urls, &source, &outline, everywhere] {
        if (everywhere) {
            source->removeEverywhere(urls);
        } else {
            source->removeRoots(urls);
        }
        if (outline && outline->selectionModel()) {
            outline->selectionModel()->clearSelection();
        }
    });
}

void ListWindowState::replaceItems(const PathRenames& told) {
    // A move names its destination before the folder is there, without the "/" every folder's URL ends in:
    // made again from its bytes, the new row is a folder row as the old one was.
    PathRenames renames;
    for (const auto& [from, to] : told) {
        renames.emplace(from, Path(to.fileSystem(), FileUrl::fromPathBytes(to.url().pathBytes())));
    }
    // The fresh rows read the disk here, off the GUI thread; only placing them happens there.
    std::unordered_map<FileUrl, std::unique_ptr<PathListItem>> made;
    for (const auto& [from, to] : renames) {
        made.emplace(to.url(), PathListItem::make(to));
    }
    const auto source = dataSource;
    onMainThread([&renames, &made, &source] { source->replaceRows(renames, std::move(made)); });
}

std::vector<Path> ListWindowState::selectedItems() const {
    std::vector<Path> paths;
    const QPointer<QTreeView> outline = view;
    const auto source = dataSource;
    onMainThread([&paths, &outline, &source] {
        if (!outline) {
            return;
        }
        for (const QModelIndex& index : tarrowin::selectedItems(*outline)) {
            if (const PathListItem* item = source->itemAt(index)) {
                paths.push_back(item->source());
            }
        }
    });
    return paths;
}

QString ListWindowState::description() const { return QStringLiteral("ListWindowState"); }

} // namespace tarrowin
