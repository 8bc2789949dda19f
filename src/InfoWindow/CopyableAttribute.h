#pragma once

#include <optional>

namespace tarrowin {

// The attributes the Copy Attribute menu copies; the raw value of each case is the tag of its menu item.
enum class CopyableAttribute : int {
    kindDescription = 0,
    shortVersion = 1,
    longVersion = 2,
    sizeInfo = 3,
    forkSizes = 4,
    createdDate = 5,
    modifiedDate = 6,
    accessedDate = 7,
    backupDate = 8,
    fileType = 9,
    creator = 10,
    path = 11,
    hfsPath = 12,
    parent = 13,
    hfsParent = 14,
};

// The attribute a menu item's tag stands for; nothing for any other number.
inline std::optional<CopyableAttribute> copyableAttributeFromTag(int tag) {
    if (tag < static_cast<int>(CopyableAttribute::kindDescription) ||
        tag > static_cast<int>(CopyableAttribute::hfsParent)) {
        return std::nullopt;
    }
    return static_cast<CopyableAttribute>(tag);
}

} // namespace tarrowin
