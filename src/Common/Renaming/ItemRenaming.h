#pragma once

#include "Utilities/Path.h"

#include <QString>

#include <optional>

namespace tarrowin {

// One item given the new name a rule computed: the rename through the item's own file system, which never
// replaces an existing item.
class ItemRenaming {
public:
    // The path the item has after the rename, or why it was not renamed. A name the rule leaves as it is moves
    // nothing: the outcome is the item itself, unchanged.
    struct Outcome {
        std::optional<Path> renamed;
        QString error;
        bool unchanged = false;
    };

    // Whether the new name differs from the item's name, byte for byte.
    static bool changes(const Path& item, const QString& newName);
    // Moves the item to the new name a rule gave it, inside its own folder.
    static Outcome rename(const Path& item, const QString& newName);
};

} // namespace tarrowin
