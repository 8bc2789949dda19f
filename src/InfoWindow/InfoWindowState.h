#pragma once

#include "Shell/ApplicationEvents.h"
#include "Components/StateStore.h"
#include "InfoWindow/FieldValue.h"
#include "InfoWindow/InfoWindowPaths.h"
#include "Utilities/Path.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace tarrowin {

struct ItemsTrashed;

// Everything an Info window shows: its items, which one is shown and the edits to it not yet written.
class InfoWindowState {
public:
    InfoWindowState();

    // The window itself, once it has loaded; sheets begin on it.
    QPointer<QWidget> window;
    // The items, in the order the window was opened with.
    InfoWindowPaths paths;
    // Index into paths of the shown item; -1 once every item went to the Trash.
    int displayed = 0;
    // The pending changes of the shown item. Each differed from the disk when it was recorded.
    FieldChanges changes;
    // When the sections were last told to redraw without another change.
    QDateTime lastUpdate;
    // Why the last Apply failed, until the changes are applied, reverted or dropped.
    std::optional<QString> applyFailure;
    // The renames applied last. A rename started here arrives twice (straight from the command and again from
    // the application-wide store); the second delivery must not rename the item's new path once more.
    std::optional<PathRenames> lastRenames;

    void react(const Event& event);

    // The shown item, as the window's selection; empty when nothing is shown.
    std::vector<Path> selectedItems() const;
    // The same as a single item.
    std::optional<Path> shownPath() const;

    // What the window calls an item: its name, or its path for the root folder, which has no name.
    static QString nameOf(const Path& item);

private:
    // Whether the value equals what is on disk for the shown item, so that it is no pending change.
    bool isFieldResetBy(EditableField field, const FieldValue& value) const;
    void recordChange(EditableField field, const FieldValue& value);
    void removeTrashed(const ItemsTrashed& trashed);
    void applyRenames(const PathRenames& renames);
};

using InfoWindowStore = StateStore<InfoWindowState>;

} // namespace tarrowin
