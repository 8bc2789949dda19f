#pragma once

#include "InfoWindow/FieldValue.h"
#include "InfoWindow/InfoWindowState.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QObject>
#include <QWidget>

#include <optional>
#include <vector>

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

// Names the control for screen readers by its form caption, without the caption's colon: a pop-up would be
// read by the value it shows, a field by nothing at all. Not for labels, which read as their text.
void nameByCaption(QWidget* control, const QString& caption);

// A form row of a captioned value, marked as markedRow does, its control named by the caption.
void addNamedRow(QFormLayout* form, const QString& caption, ChangedMarker* marker, QWidget* control,
                 QWidget* extra = nullptr);

// A caption that holds no text, for a form row whose value (a group of check boxes) starts in the value column.
QWidget* emptyCaption(QWidget* container);

// The controls that Tab stops at, in the order the layout shows them (rows top to bottom, each left to right).
std::vector<QWidget*> focusChain(QLayout* layout);

// Gives the captions of every form below the root one width, the widest caption's, so that all sections share
// one column of captions and one column of values.
void alignCaptions(QWidget* root);

} // namespace tarrowin
