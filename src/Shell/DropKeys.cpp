/*
 * Turns a key combination into a settings key, a log text and a JSON object, and reads it back
 * from JSON. Writing and reading share the same two key names, so a field written by one is found
 * by the other. Reading is all or nothing: a field of the wrong type ends it with no result, even
 * if the other field was good.
 */
#include "Shell/DropKeys.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace tarrowin {

namespace {
const QString charactersKey = QStringLiteral("characters");
const QString modifiersKey = QStringLiteral("modifiers");

void setError(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}
} // namespace

// The characters go in last, so a "%1" among them is not taken for a placeholder. Absent and empty
// fields give the same text: command (1) with "a" gives "{1}a", and no fields at all give "{0}".
QString DropKeys::bindingKey() const {
    return QStringLiteral("{%1}%2")
        .arg(modifiers.value_or(ModifierKeys::none).rawValue())
        .arg(characters.value_or(QString()));
}

QString DropKeys::description() const {
    const QString shownCharacters = characters ? QStringLiteral("\"%1\"").arg(*characters) : QStringLiteral("nil");
    const QString shownModifiers = modifiers ? QString::number(modifiers->rawValue()) : QStringLiteral("nil");
    return QStringLiteral("DropKeys(characters: %1, modifiers: %2)").arg(shownCharacters, shownModifiers);
}

QJsonObject DropKeys::toJson() const {
    QJsonObject object;
    if (characters) {
        object.insert(charactersKey, *characters);
    }
    if (modifiers) {
        object.insert(modifiersKey, modifiers->rawValue());
    }
    return object;
}

std::optional<DropKeys> DropKeys::fromJson(const QJsonObject& object, QString* error) {
    DropKeys keys;
    const QJsonValue characters = object.value(charactersKey);
    if (characters.isString()) {
        keys.characters = characters.toString();
    } else if (!characters.isUndefined() && !characters.isNull()) {
        setError(error, QStringLiteral("\"characters\" is not text"));
        return std::nullopt;
    }
    const QJsonValue modifiers = object.value(modifiersKey);
    if (modifiers.isDouble()) {
        const double number = modifiers.toDouble();
        // Checked as a double first: converting a value outside the integer's range is undefined.
        if (!std::isfinite(number) || std::trunc(number) != number ||
            number < static_cast<double>(std::numeric_limits<int>::min()) ||
            number > static_cast<double>(std::numeric_limits<int>::max())) {
            // 2.5 fails the whole-number test and 3000000000 exceeds the largest int, 2147483647;
            // neither is rounded or clamped.
            setError(error, QStringLiteral("\"modifiers\" is not an integer"));
            return std::nullopt;
        }
        // Bits beyond the four named modifiers are kept: 16 is stored, and written back, as 16.
        keys.modifiers = ModifierKeys(static_cast<int>(number));
    } else if (!modifiers.isUndefined() && !modifiers.isNull()) {
        setError(error, QStringLiteral("\"modifiers\" is not an integer"));
        return std::nullopt;
    }
    return keys;
}

} // namespace tarrowin
