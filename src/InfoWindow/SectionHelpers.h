#pragma once

#include "InfoWindow/FieldValue.h"
#include "InfoWindow/InfoWindowState.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QObject>
#include <QWidget>

#include <optional>

namespace tarrowin {

// The pending value of a field when it holds exactly the type T; nothing without an entry or for another type.
template <class T> std::optional<T> pendingValue(const FieldChanges& changes, EditableField field) {
    const auto entry = changes.find(field);
    return entry == changes.end() ? std::nullopt : fieldValueAs<T>(entry->second);
}

// A checkbox of the Info window was clicked: its tag names the field, its new state is the value.
void sendFlagToggled(const QObject* checkbox, bool checked, InfoWindowStore* reactor);

// Puts a section's layout into its placeholder container.
void placeSection(QWidget* container, QLayout* layout);

class ChangedMarker;

// A value of a section's form: the marker's column (kept empty without a marker, so that every value starts at
// the same x), the control stretched, and an extra control after it.
QHBoxLayout* markedRow(ChangedMarker* marker, QWidget* control, QWidget* extra = nullptr);

// A caption that holds no text, for a form row whose value (a group of check boxes) starts in the value column.
QWidget* emptyCaption(QWidget* container);

// Gives the captions of every form below the root one width, the widest caption's, so that all sections share
// one column of captions and one column of values.
void alignCaptions(QWidget* root);

} // namespace tarrowin
