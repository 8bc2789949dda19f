#pragma once

#include "Shell/ItemsMoved.h"
#include "Shell/ItemsTrashed.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Path.h"

#include <QString>

#include <vector>

namespace tarrowin::testing {

// A store state without a selection, as the application-wide one.
struct StateWithoutSelection {
    void react(const Event&) {}
};

// A window's state: it offers its selection and keeps the follow-up events it hears.
struct StateWithSelection {
    std::vector<Path> selection;
    std::vector<ItemsTrashed> trashed;
    std::vector<PathRenames> moved;

    std::vector<Path> selectedItems() const { return selection; }
    void react(const Event& event) {
        if (const auto* items = eventAs<ItemsTrashed>(event)) {
            trashed.push_back(*items);
        } else if (const auto* renames = eventAs<ItemsMoved>(event)) {
            moved.push_back(renames->items);
        }
    }
};

inline Path pathTo(const QString& path) { return Path(FileSystems::defaultSystem(), FileUrl::fromPath(path)); }

} // namespace tarrowin::testing
