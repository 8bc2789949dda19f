#pragma once

#include "Shell/ModifierKeys.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tarrowin {

// A key combination: the characters of the held character keys and the held modifiers, each possibly absent.
// An empty modifier set is not the same as absent modifiers.
struct DropKeys {
    std::optional<QString> characters;
    std::optional<ModifierKeys> modifiers;

    friend bool operator==(const DropKeys&, const DropKeys&) = default;

    // The settings key of a binding for this combination: "{", the modifier bits in decimal, "}", the characters.
    QString bindingKey() const;

    // The text form used in log lines.
    QString description() const;

    // A keyed object holding "characters" and "modifiers", each only when present.
    QJsonObject toJson() const;
    // A missing key or null gives an absent field; a value of the wrong type is an error (absent result, with
    // the reason).
    static std::optional<DropKeys> fromJson(const QJsonObject& object, QString* error = nullptr);
};

} // namespace tarrowin
