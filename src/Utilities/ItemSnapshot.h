#pragma once

#include "Platform/FileStatus.h"
#include "Platform/FinderInfo.h"
#include "Utilities/Path.h"

#include <optional>

namespace tarrowin {

// What every view of an item reads once when it is made: the item's own status (a symbolic link as a link),
// its Finder information record and the facts derived from the two.
struct ItemSnapshot {
    Path path;
    FileStatus status;
    FinderInfo finderInfo;

    // Absent when the item cannot be read.
    static std::optional<ItemSnapshot> read(const Path& path);

    bool isHidden() const;
    bool isAlias() const;
    bool isPackage() const;
    // The bytes of the classic resource fork, 0 without one.
    qint64 resourceForkSize() const;
};

} // namespace tarrowin
