#pragma once

#include "Shell/ApplicationEvents.h"
#include "ListWindow/ListWindowState.h"

#include <QString>

#include <memory>

namespace tarrowin {

// Renames one item to the name typed in its row, within its folder.
struct SimpleRename {
    Path item;
    QString newName;

    void execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const;

    // Whether a name typed or computed for the item may replace its name: it stays inside the folder, and it
    // does not stand for a name whose bytes are not text (shown with replacement characters).
    static bool isAcceptableName(const Path& item, const QString& name);
};

// Tells the application-wide store of renames made from a list, so every open List and Info window follows them.
void announceRenames(const PathRenames& renames);

} // namespace tarrowin
