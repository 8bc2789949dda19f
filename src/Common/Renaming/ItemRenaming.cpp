#include "Common/Renaming/ItemRenaming.h"

#include "Utilities/FileSystem.h"

namespace tarrowin {

bool ItemRenaming::changes(const Path& item, const QString& newName) {
    return newName.toUtf8() != item.url().lastComponentBytes();
}

ItemRenaming::Outcome ItemRenaming::rename(const Path& item, const QString& newName) {
    if (!changes(item, newName)) {
        return {item, {}, true};
    }
    const auto parent = item.parent();
    if (!parent) {
        return {std::nullopt, QStringLiteral("the item has no parent folder")};
    }
    const auto target = parent->url().appending(newName);
    if (!target) {
        return {std::nullopt, QStringLiteral("the new name would leave the folder: ") + newName};
    }
    const MoveResult moved = item.fileSystem().move(item, Path(parent->fileSystem(), *target));
    if (!moved.succeeded()) {
        return {std::nullopt, moved.error().localizedDescription()};
    }
    // Named again now that the item is there, so a folder's new path ends in "/" like every other path to it.
    const auto settled = parent->url().appending(newName);
    return {Path(parent->fileSystem(), settled.value_or(*target)), {}};
}

} // namespace tarrowin
