#pragma once

#include "InfoWindow/EditableField.h"

#include <QVariant>

#include <map>
#include <optional>

namespace tarrowin {

// A value edited in an Info window, of the type its EditableField names. The null QVariant is the absent value
// (no type code, the "none" access date), which differs from having no entry at all.
using FieldValue = QVariant;

// Pending values by field, in the order of the fields' raw values.
using FieldChanges = std::map<EditableField, FieldValue>;

// The value when it holds exactly the type T; nothing for the absent value or another type.
template <class T> std::optional<T> fieldValueAs(const FieldValue& value) {
    if (!value.isValid() || value.metaType() != QMetaType::fromType<T>()) {
        return std::nullopt;
    }
    return value.value<T>();
}

// The value of a field whose value may be absent (a code, the access date): the absent value gives an empty
// inner optional; a value of another type gives nothing.
template <class T> std::optional<std::optional<T>> optionalFieldValueAs(const FieldValue& value) {
    if (!value.isValid()) {
        return std::optional<T>();
    }
    if (auto typed = fieldValueAs<T>(value)) {
        return std::optional<T>(*typed);
    }
    return std::nullopt;
}

} // namespace tarrowin
