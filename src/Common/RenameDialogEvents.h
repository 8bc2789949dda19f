/*
 * Small value types that carry a control's new setting from the rename dialog to its store, where
 * RenameDialogState::react() tells them apart by type and copies the payload into the state. Text
 * is taken by value and moved in. Where a payload is optional, absence is a setting of its own and
 * not an error.
 */
#pragma once

#include "Common/Renaming/CaseFormat.h"
#include "Common/Renaming/ChangeMode.h"
#include "Common/Renaming/MatchLocation.h"
#include "Common/Renaming/ReplacementMode.h"
#include "Components/Event.h"

#include <QString>

#include <optional>

// The events of the rename dialog's store, one for each control of the rule.
namespace tarrowin {

// A change to a remove mode also makes the state drop its replacement.
struct NameChangeModeUpdated : Event {
    explicit NameChangeModeUpdated(ChangeMode newMode) : mode(newMode) {}
    ChangeMode mode;
};

// Empty text is sent as it is; the state accepts it and isValid() judges it by the mode.
struct PatternUpdated : Event {
    explicit PatternUpdated(QString text) : value(std::move(text)) {}
    QString value;
};

// Absent when the replacement field is empty.
struct ReplacementValueUpdated : Event {
    explicit ReplacementValueUpdated(std::optional<QString> text) : value(std::move(text)) {}
    std::optional<QString> value;
};

struct ReplacementModeChanged : Event {
    explicit ReplacementModeChanged(ReplacementMode newMode) : mode(newMode) {}
    ReplacementMode mode;
};

struct MatchLocationsChanged : Event {
    explicit MatchLocationsChanged(MatchLocation newLocations) : locations(newLocations) {}
    MatchLocation locations;
};

// When on is false the state ignores the text and holds no prefix. SuffixChanged follows the same
// rule.
struct PrefixChanged : Event {
    PrefixChanged(bool on, QString text) : enabled(on), prefix(std::move(text)) {}
    bool enabled;
    QString prefix;
};

struct SuffixChanged : Event {
    SuffixChanged(bool on, QString text) : enabled(on), suffix(std::move(text)) {}
    bool enabled;
    QString suffix;
};

// Leaves the stored maximum alone, so switching on again brings back the last length.
struct TrimNameToggled : Event {
    explicit TrimNameToggled(bool on) : enabled(on) {}
    bool enabled;
};

// Absent when the length field is empty.
struct MaxNameLengthUpdated : Event {
    // A length also turns trimming on, and absence turns it off.
    explicit MaxNameLengthUpdated(std::optional<int> length) : maxLength(length) {}
    std::optional<int> maxLength;
};

// Absent for no change of case.
struct CaseFormatChanged : Event {
    explicit CaseFormatChanged(std::optional<CaseFormat> newFormat) : format(newFormat) {}
    std::optional<CaseFormat> format;
};

struct CaseSensitivityToggled : Event {
    explicit CaseSensitivityToggled(bool on) : enabled(on) {}
    bool enabled;
};

struct ExtensionPreservationChanged : Event {
    explicit ExtensionPreservationChanged(bool preserve) : preserveExtension(preserve) {}
    bool preserveExtension;
};

} // namespace tarrowin
