#pragma once

#include "Components/Event.h"
#include "InfoWindow/FieldValue.h"
#include "Utilities/Path.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

// The events of an Info window's store. The shell's ItemsTrashed and ApplicationEvents::itemsRenamed reach the
// same store; the state reacts to them too.
namespace tarrowin {

// The items the window shows, in the order given; sent once, before the window is shown.
struct Initialized : Event {
    explicit Initialized(std::vector<Path> items) : paths(std::move(items)) {}
    std::vector<Path> paths;
};

// The window has loaded; sheets begin on it.
struct WindowLoaded : Event {
    explicit WindowLoaded(QWidget* loaded) : window(loaded) {}
    QPointer<QWidget> window;
};

// The user edited one field of the shown item (a null value is the absent value).
struct FieldUpdated : Event {
    FieldUpdated(EditableField edited, FieldValue newValue) : field(edited), value(std::move(newValue)) {}
    EditableField field;
    FieldValue value;
};

// Several fields at once, each handled as a FieldUpdated.
struct FieldsUpdated : Event {
    explicit FieldsUpdated(FieldChanges updates) : update(std::move(updates)) {}
    FieldChanges update;
};

// Nothing changed, but the sections must redraw (a date sheet was cancelled).
struct InterfaceInvalidated : Event {};

// Revert: the pending changes are dropped.
struct StateReset : Event {};

// Apply wrote every pending change; after a rename the shown item lives at the replacement path.
struct ChangesApplied : Event {
    explicit ChangesApplied(std::optional<Path> replacement = std::nullopt) : replacementPath(std::move(replacement)) {}
    std::optional<Path> replacementPath;
};

// Apply failed; the pending changes stay. The error is for the log and the user.
struct ChangesFailed : Event {
    explicit ChangesFailed(QString reason) : error(std::move(reason)) {}
    QString error;
};

// The file picker chose which item is shown.
struct SelectedPathUpdated : Event {
    explicit SelectedPathUpdated(Path chosen) : path(std::move(chosen)) {}
    Path path;
};

} // namespace tarrowin
