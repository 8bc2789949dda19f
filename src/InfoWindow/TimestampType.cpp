/*
 * Converts raw numbers to date kinds, and kinds to their heading words.
 */
#include "InfoWindow/TimestampType.h"

namespace tarrowin {

std::optional<TimestampType> timestampTypeFromRawValue(int rawValue) {
    // The bounds are the enum's first and last values: 3 gives LastBackup, 4 gives nothing, and a
    // further kind needs a higher bound.
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<TimestampType>(rawValue);
}

QString headingWord(TimestampType type) {
    switch (type) {
    case TimestampType::Creation:
        return QStringLiteral("Creation");
    case TimestampType::Modified:
        return QStringLiteral("Last Modified");
    case TimestampType::Accessed:
        return QStringLiteral("Last Accessed");
    case TimestampType::LastBackup:
        return QStringLiteral("Last Backup");
    }
    return {};
}

} // namespace tarrowin
