/*
 * Translates a tool bar action's label, palette label and tool tip, each from its own key or else
 * from the text recorded by awakeFromNib. The three share one table, so changing it looks all of
 * them up again, while a key setter renews only its own text. Lookups start from the recorded
 * originals, not from what is shown.
 */
#include "Controls/LocalizableToolBarItem.h"

#include "Controls/LocalizedControls.h"
#include "Utilities/Localizable.h"

namespace tarrowin {

namespace {
const QString ownTable = QStringLiteral("LocalizableToolBarItem");

// The tool tip the toolkit shows for an action that was given none.
QString derivedToolTip(QString text) {
    text.remove(QStringLiteral("..."));
    // After a removal the index still advances, so the character that follows is kept: "Save &&
    // &Quit..." becomes "Save & Quit".
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text.at(index) == u'&') {
            text.remove(index, 1);
        }
    }
    return text.trimmed();
}
} // namespace

LocalizableToolBarItem::LocalizableToolBarItem(QObject* parent) : QAction(parent) {}

LocalizableToolBarItem::LocalizableToolBarItem(const QString& label, QObject* parent) : QAction(label, parent) {}

// QAction returns a tip derived from its text when none was set, so a tip equal to that counts as
// absent.
std::optional<QString> LocalizableToolBarItem::explicitToolTip() const {
    const QString shown = toolTip();
    if (shown.isEmpty() || shown == derivedToolTip(text())) {
        return std::nullopt;
    }
    return shown;
}

void LocalizableToolBarItem::awakeFromNib() {
    // All three are read before localizeValues, because setText also changes the icon text and
    // tool tip that QAction derives from it.
    m_originalLabel = text();
    m_originalPaletteLabel = iconText();
    m_originalToolTip = explicitToolTip();
    localizeValues();
}

QString LocalizableToolBarItem::lookUp(const QString& text) const {
    return localized(text, m_table.value_or(ownTable));
}

void LocalizableToolBarItem::localizeValues() {
    if (const auto label = m_labelKey ? m_labelKey : m_originalLabel) {
        setText(lookUp(*label));
    }
    if (const auto paletteLabel = m_paletteLabelKey ? m_paletteLabelKey : m_originalPaletteLabel) {
        setIconText(lookUp(*paletteLabel));
    }
    // Without a key or a recorded tip nothing is set, and QAction goes on deriving the tip from
    // the translated label.
    if (const auto tip = m_toolTipKey ? m_toolTipKey : m_originalToolTip) {
        setToolTip(lookUp(*tip));
    }
}

void LocalizableToolBarItem::setTable(std::optional<QString> table) {
    m_table = std::move(table);
    localizeValues();
}

// Once awakeFromNib has recorded the label, clearing the key returns to it.
void LocalizableToolBarItem::setLabelKey(std::optional<QString> key) {
    m_labelKey = std::move(key);
    setText(lookUp(m_labelKey.value_or(m_originalLabel.value_or(QString()))));
}

void LocalizableToolBarItem::setPaletteLabelKey(std::optional<QString> key) {
    m_paletteLabelKey = std::move(key);
    setIconText(lookUp(m_paletteLabelKey.value_or(m_originalPaletteLabel.value_or(QString()))));
}

void LocalizableToolBarItem::setToolTipKey(std::optional<QString> key) {
    m_toolTipKey = std::move(key);
    setToolTip(lookUp(m_toolTipKey.value_or(m_originalToolTip.value_or(QString()))));
}

void LocalizableToolBarItem::setTableText(const QString& text) { setTable(LocalizedControls::presentOrAbsent(text)); }
void LocalizableToolBarItem::setLabelKeyText(const QString& text) {
    setLabelKey(LocalizedControls::presentOrAbsent(text));
}
void LocalizableToolBarItem::setPaletteLabelKeyText(const QString& text) {
    setPaletteLabelKey(LocalizedControls::presentOrAbsent(text));
}
void LocalizableToolBarItem::setToolTipKeyText(const QString& text) {
    setToolTipKey(LocalizedControls::presentOrAbsent(text));
}

} // namespace tarrowin
