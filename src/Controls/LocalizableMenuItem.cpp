/*
 * Translates an action's title through a lookup table. awakeFromNib records the title first; later
 * changes of table or key translate again from that record, not from the text shown, so a
 * translation is never itself looked up.
 */
#include "Controls/LocalizableMenuItem.h"

#include "Controls/LocalizedControls.h"
#include "Utilities/Localizable.h"

namespace tarrowin {

namespace {
const QString ownTable = QStringLiteral("LocalizableMenuItem");
} // namespace

LocalizableMenuItem::LocalizableMenuItem(QObject* parent) : QAction(parent) {}

LocalizableMenuItem::LocalizableMenuItem(const QString& title, QObject* parent) : QAction(title, parent) {}

void LocalizableMenuItem::setTable(std::optional<QString> table) {
    m_table = std::move(table);
    localize();
}

void LocalizableMenuItem::setKey(std::optional<QString> key) {
    m_key = std::move(key);
    localize();
}

void LocalizableMenuItem::setTableText(const QString& table) { setTable(LocalizedControls::presentOrAbsent(table)); }

void LocalizableMenuItem::setKeyText(const QString& key) { setKey(LocalizedControls::presentOrAbsent(key)); }

void LocalizableMenuItem::awakeFromNib() {
    m_originalTitle = text();
    localize();
}

QString LocalizableMenuItem::translated(const QString& title) { return localized(title, ownTable); }

void LocalizableMenuItem::localize() {
    // The key wins over the recorded title. With neither, as before awakeFromNib on an item
    // without a key, the text stays as it is.
    const std::optional<QString> lookedUp = m_key ? m_key : m_originalTitle;
    if (!lookedUp) {
        return;
    }
    setText(localized(*lookedUp, m_table.value_or(ownTable)));
}

} // namespace tarrowin
