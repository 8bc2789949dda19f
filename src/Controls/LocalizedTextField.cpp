/*
 * Looks a label's text up in a translation table and shows the result in its place. Loading, a new
 * key and a new table all end in translate, which without a key starts from the text shown at that
 * moment.
 */
#include "Controls/LocalizedTextField.h"

#include "Controls/LocalizedControls.h"
#include "Utilities/Localizable.h"

namespace tarrowin {

namespace {
const QString ownTable = QStringLiteral("LocalizedTextField");
} // namespace

LocalizedTextField::LocalizedTextField(QWidget* parent) : QLabel(parent) {}

void LocalizedTextField::translate(const QString& table) { setText(localized(m_key.value_or(text()), table)); }

void LocalizedTextField::awakeFromNib() { translate(m_table.value_or(ownTable)); }

void LocalizedTextField::setKey(std::optional<QString> key) {
    m_key = std::move(key);
    translate(m_table.value_or(ownTable));
}

// An absent table is only stored: the shown text stays until the next translation, which then uses
// the label's own table.
void LocalizedTextField::setTable(std::optional<QString> table) {
    m_table = std::move(table);
    if (m_table) {
        translate(*m_table);
    }
}

void LocalizedTextField::setTableText(const QString& text) { setTable(LocalizedControls::presentOrAbsent(text)); }
void LocalizedTextField::setKeyText(const QString& text) { setKey(LocalizedControls::presentOrAbsent(text)); }

} // namespace tarrowin
