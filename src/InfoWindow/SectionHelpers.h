#pragma once

#include "InfoWindow/FieldValue.h"
#include "InfoWindow/InfoWindowState.h"

#include <QBoxLayout>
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

} // namespace tarrowin
