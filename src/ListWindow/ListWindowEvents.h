#pragma once

#include "Shell/ApplicationEvents.h"
#include "Components/Event.h"
#include "Utilities/Path.h"

#include <QPointer>
#include <QTreeView>

#include <vector>

// The events of a List window's store. The shell's ItemsMoved reaches the same store: moves made from the list
// and renames made anywhere else.
namespace tarrowin {

// The window has loaded; its outline shows the list.
struct ListWindowLoadedEvent : Event {
    explicit ListWindowLoadedEvent(QTreeView* view) : outlineView(view) {}
    QPointer<QTreeView> outlineView;
};

// The one way items enter a list: one root row per path, appended in the order given.
struct ItemsAddedEvent : Event {
    explicit ItemsAddedEvent(std::vector<Path> added) : items(std::move(added)) {}
    std::vector<Path> items;
};

// The root rows of these items leave the list; nothing on disk changes. Items moved to the Trash take their rows
// below folders with them too.
struct ItemsRemovedEvent : Event {
    ItemsRemovedEvent(std::vector<Path> removed, bool trashed) : items(std::move(removed)), moveToTrash(trashed) {}
    std::vector<Path> items;
    bool moveToTrash;
};

// Renames made from the list itself; whether every item asked for was renamed.
struct ItemsRenamed : Event {
    ItemsRenamed(PathRenames renamed, bool successful) : changes(std::move(renamed)), wasSuccessful(successful) {}
    PathRenames changes;
    bool wasSuccessful;
};

// The outline's selection changed; the window redraws.
struct ListWindowSelectionChangedEvent : Event {
    explicit ListWindowSelectionChangedEvent(std::vector<Path> selected) : items(std::move(selected)) {}
    std::vector<Path> items;
};

// Something the rows do not show changed on disk; the window redraws.
struct LoadedDataInvalidated : Event {};

} // namespace tarrowin
