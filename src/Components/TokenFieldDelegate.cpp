/*
 * Supplies the default answers, which make a token stand for its own text: no completions, no
 * special cell, and typed text kept as it is.
 */
#include "Components/TokenFieldDelegate.h"

namespace tarrowin {

QStringList TokenFieldDelegate::completions(const QString& /*substring*/, int /*tokenIndex*/) { return {}; }

std::optional<QString> TokenFieldDelegate::displayString(const QVariant& representedObject) {
    // An int 42 shows as "42"; a type without a string conversion gives none.
    if (representedObject.canConvert<QString>()) {
        return representedObject.toString();
    }
    return std::nullopt;
}

std::optional<QString> TokenFieldDelegate::editingString(const QVariant& representedObject) {
    // Goes through the virtual call, so overriding displayString changes both.
    return displayString(representedObject);
}

std::optional<QVariant> TokenFieldDelegate::representedObject(const QString& /*editingString*/) { return std::nullopt; }

std::optional<TokenCell> TokenFieldDelegate::attachmentCell(const QVariant& /*representedObject*/) {
    return std::nullopt;
}

} // namespace tarrowin
