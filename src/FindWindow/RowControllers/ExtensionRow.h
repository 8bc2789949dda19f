#pragma once

#include "Components/Logger.h"
#include "Components/StateStore.h"
#include "FindWindow/FindWindowState.h"
#include "FindWindow/RowControllers/ExtensionHistoryEntry.h"
#include "FindWindow/RowControllers/SearchHistory.h"
#include "Utilities/Debouncer.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tarrowin {

// The Find window's extension criterion: on/off box, positive or negated match, the extension text, and a
// history of the extensions searched for, kept across launches under "find-extension-history".
class ExtensionRow : public QObject, public Middleware<FindWindowState> {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* enabledCheckbox = nullptr;
        QComboBox* typePopup = nullptr;
        QLineEdit* valueField = nullptr;
        QToolButton* historyButton = nullptr;
    };

    using HistoryEntry = ExtensionHistoryEntry;

    static inline const QString historyKey = QStringLiteral("find-extension-history");

    explicit ExtensionRow(const Controls& controls, QObject* parent = nullptr,
                          QString settingsFile = Settings::standardFilePath());
    ~ExtensionRow() override;

    void setReactor(std::shared_ptr<FindWindowStore> reactor) { m_reactor = std::move(reactor); }

    void process(const Event& event, const FindWindowState& state) override;

    QMenu* historyMenu() const { return m_historyMenu; }
    std::vector<HistoryEntry> history() const { return m_history.read(); }

    // The typing that waits for its debounce is applied now.
    void applyPendingEdit();

public slots:
    void onChange(QObject* sender);
    void showHistoryMenu();
    void loadHistoricalSearch(const HistoryEntry& entry);
    void clearHistory();

private:
    void controlTextDidChange();

    Controls m_controls;
    std::shared_ptr<FindWindowStore> m_reactor;
    Debouncer m_debouncer{1.0};
    QMenu* m_historyMenu;
    SearchHistory<HistoryEntry> m_history;
    Logger m_log{QStringLiteral("ExtensionRow")};
};

} // namespace tarrowin
