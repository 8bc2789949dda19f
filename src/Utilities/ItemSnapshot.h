#pragma once

#include "Platform/FileStatus.h"
#include "Platform/FinderInfo.h"
#include "Platform/ItemAttributeReader.h"
#include "Utilities/Path.h"

#include <memory>
#include <optional>

namespace tarrowin {

// What every view of an item reads once when it is made: the item's own status (a symbolic link as a link),
// its Finder information record and the facts derived from the two.
struct ItemSnapshot {
    Path path;
    FileStatus status;
    FinderInfo finderInfo;
    // The item's attributes, with its sidecar parsed once for all the views read while they are made. A view lets
    // go of it once made, so a sidecar's bytes are not kept for the life of a view.
    std::shared_ptr<ItemAttributeReader> attributes;

    // Absent when the item cannot be read.
    static std::optional<ItemSnapshot> read(const Path& path);

    bool isHidden() const;
    bool isAlias() const;
    bool isPackage() const;
    // The bytes of the classic resource fork, 0 without one.
    qint64 resourceForkSize() const;

    // The reader of the item's attributes, made anew when the snapshot has let go of its own.
    ItemAttributeReader& attributeReader();
};

} // namespace tarrowin
