#include "FindWindow/RowControllers/ExtensionRow.h"

#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/RowControllers/HistoryMenu.h"
#include "Utilities/Localizable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVariantMap>

namespace tarrowin {

namespace {

const QString table = QStringLiteral("ExtensionRow");

// The pop-up's items: index 0 the positive match (tag 1), index 1 the negated one (tag 2).
constexpr int positiveTag = 1;
constexpr int negatedTag = 2;

} // namespace

ExtensionRow::ExtensionRow(const Controls& controls, QObject* parent, QString settingsFile)
    : QObject(parent),
      m_controls(controls),
      m_historyMenu(new QMenu(controls.historyButton)),
      m_history({historyKey, false, std::move(settingsFile)}, QStringLiteral("ExtensionRow")) {
    m_controls.typePopup->setItemData(0, positiveTag);
    m_controls.typePopup->setItemData(1, negatedTag);
    // The controls' changes of state, not their clicks, reach the row, so that a screen reader's toggle acts as
    // a click does; the row's own changes to them are made with their signals blocked.
    connect(m_controls.enabledCheckbox, &QCheckBox::toggled, this, [this] { onChange(m_controls.enabledCheckbox); });
    connect(m_controls.typePopup, &QComboBox::currentIndexChanged, this, [this] { onChange(m_controls.typePopup); });
    connect(m_controls.valueField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    connect(m_controls.historyButton, &QToolButton::clicked, this, [this] { showHistoryMenu(); });
}

ExtensionRow::~ExtensionRow() = default;

void ExtensionRow::controlTextDidChange() {
    m_debouncer.setHandler([this] { onChange(nullptr); });
    m_debouncer.renewInterval();
}

void ExtensionRow::applyPendingEdit() {
    if (m_debouncer.isWaiting() && m_debouncer.handler()) {
        m_debouncer.setHandler({});
        onChange(nullptr);
    }
}

void ExtensionRow::onChange(QObject* sender) {
    // The row is sent as it is now: typing still waiting for its debounce would later undo what the user did
    // since (a restored entry, a box unticked).
    if (sender) {
        m_debouncer.setHandler({});
    }
    if (sender != m_controls.enabledCheckbox) {
        const QSignalBlocker quiet(m_controls.enabledCheckbox);
        m_controls.enabledCheckbox->setChecked(!m_controls.valueField->text().isEmpty());
    }
    const bool enabled = m_controls.enabledCheckbox->isChecked();
    const QString value = m_controls.valueField->text();
    const bool negated = m_controls.typePopup->currentIndex() == 1;
    if (m_reactor) {
        m_reactor->send(ExtensionCriterionUpdated(enabled, value, negated));
    }
}

void ExtensionRow::showHistoryMenu() {
    std::vector<HistoryMenu::Entry> entries;
    for (const HistoryEntry& entry : m_history.read()) {
        entries.push_back({entry.description(), [this, entry] { loadHistoricalSearch(entry); }});
    }
    HistoryMenu::fill(m_historyMenu, entries, table, [this] { clearHistory(); });
    HistoryMenu::popUp(m_historyMenu, m_controls.historyButton);
}

void ExtensionRow::loadHistoricalSearch(const HistoryEntry& entry) {
    // A typed edit still waiting would otherwise overwrite the loaded entry.
    m_debouncer.setHandler({});
    const QSignalBlocker quietBox(m_controls.enabledCheckbox);
    const QSignalBlocker quietPopup(m_controls.typePopup);
    m_controls.enabledCheckbox->setChecked(true);
    m_controls.valueField->setText(entry.value);
    const int index = m_controls.typePopup->findData(entry.negate ? negatedTag : positiveTag);
    m_controls.typePopup->setCurrentIndex(index);
    if (m_reactor) {
        m_reactor->send(ExtensionCriterionUpdated(true, entry.value, entry.negate));
    }
}

void ExtensionRow::clearHistory() {
    if (!m_history.clear()) {
        m_log.warning(QStringLiteral("failed to clear history."));
    }
}

void ExtensionRow::process(const Event& event, const FindWindowState&) {
    const auto* started = eventAs<SearchStarted>(event);
    if (!started || !started->criteria.extension) {
        return;
    }
    const HistoryEntry entry{started->criteria.extension->value, started->criteria.extension->negate};
    if (!m_history.record(entry)) {
        m_log.warning(QStringLiteral("failed to set history."));
    }
}

} // namespace tarrowin
