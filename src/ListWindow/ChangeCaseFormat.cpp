#include "ListWindow/ChangeCaseFormat.h"

#include "Common/Renaming/CaseConversion.h"
#include "Common/Renaming/ItemRenaming.h"
#include "Common/Renaming/NameParts.h"
#include "Components/LogBackend.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/SimpleRename.h"
#include "Utilities/FileSystem.h"

#include <QHash>

#include <algorithm>

namespace tarrowin {

namespace {

qsizetype depthOf(const Path& item) { return item.url().pathBytes().count('/'); }

// Where a path that was right when it was renamed is now that the folders above it may have been renamed since.
QByteArray finalPath(const QByteArray& path, const QHash<QByteArray, QByteArray>& renamedTo) {
    const QByteArray now = renamedTo.value(path, path);
    const qsizetype slash = now.lastIndexOf('/');
    if (slash <= 0) {
        return now;
    }
    return finalPath(now.left(slash), renamedTo) + now.mid(slash);
}

} // namespace

void ChangeCaseFormat::execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const {
    std::vector<Path> selection = state.selectedItems();
    // The entries of a folder are renamed before the folder, so each is still found where the list saw it.
    std::stable_sort(selection.begin(), selection.end(),
                     [](const Path& a, const Path& b) { return depthOf(a) > depthOf(b); });
    PathRenames changes;
    QHash<QByteArray, QByteArray> renamedTo;
    size_t done = 0;
    for (const Path& item : selection) {
        const std::optional<Path> parent = item.parent();
        if (!parent) {
            continue;
        }
        const QString name = item.url().lastComponent();
        const QString newName = CaseConversion::convertBaseName(name, caseFormat);
        const auto fail = [&](const QString& error) {
            LOG_WARNING("failed to change item name: {} -> {}. error={}", item.description(),
                        NameParts::of(newName).base, error);
        };
        // A name whose bytes are not text would come back with replacement characters.
        if (!SimpleRename::isAcceptableName(item, newName)) {
            fail(QStringLiteral("the name is not text or would leave its folder"));
            continue;
        }
        if (!ItemRenaming::changes(item, newName)) {
            ++done;
            continue;
        }
        const std::optional<FileUrl> url = parent->url().appending(newName);
        if (!url) {
            fail(QStringLiteral("the name would leave its folder"));
            continue;
        }
        const MoveResult moved = item.fileSystem().move(item, Path(parent->fileSystem(), *url));
        if (!moved.succeeded()) {
            fail(moved.error().localizedDescription());
            continue;
        }
        renamedTo.insert(item.url().pathBytes(), url->pathBytes());
        ++done;
    }
    // Each new name is told under its folder's new name too: the folders were renamed after their entries.
    for (const Path& item : selection) {
        if (const auto to = renamedTo.constFind(item.url().pathBytes()); to != renamedTo.cend()) {
            changes.emplace(item, Path(item.fileSystem(), FileUrl::fromPathBytes(finalPath(*to, renamedTo))));
        }
    }
    announceRenames(changes);
    core->send(ItemsRenamed(std::move(changes), done == selection.size()));
}

} // namespace tarrowin
