#pragma once

#include <QString>

#include <optional>

namespace tarrowin {

// The kind of date a date sheet sets or shifts; its raw value is the Info window field's raw value minus 9.
enum class TimestampType : int {
    Creation = 0,
    Modified = 1,
    Accessed = 2,
    LastBackup = 3,
};

// The kind for a raw value; none outside 0 to 3.
std::optional<TimestampType> timestampTypeFromRawValue(int rawValue);

// The word that heads a sheet for this kind of date, before " Date" ("Last Modified").
QString headingWord(TimestampType type);

} // namespace tarrowin
