/*
 * Keeps the binding itself beside the text shown for it, so reading a field never means parsing
 * glyphs back.
 */
#include "PreferencesWindow/DropKeyField.h"

#include "PreferencesWindow/DropKeyFormatter.h"

namespace tarrowin {

DropKeyField::DropKeyField(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

void DropKeyField::setBinding(std::optional<DropKeys> binding) {
    m_binding = std::move(binding);
    setText(DropKeyFormatter::string(m_binding).value_or(QString()));
}

} // namespace tarrowin
