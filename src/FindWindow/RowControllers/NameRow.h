#pragma once

#include "Components/Logger.h"
#include "Components/StateStore.h"
#include "FindWindow/Search/BooleanOperator.h"
#include "FindWindow/FindWindowState.h"
#include "FindWindow/Search/NameSearchOption.h"
#include "FindWindow/RowControllers/NameHistoryEntry.h"
#include "FindWindow/RowControllers/RestrictiveIntegerFormatter.h"
#include "FindWindow/RowControllers/SearchHistory.h"
#include "Utilities/Debouncer.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace tarrowin {

// The Find window's name criterion: on/off box, the kind of match, the value or values (one per line), the
// case-sensitive box, and a history of the name searches, kept across launches under "find-name-history".
class NameRow : public QObject, public Middleware<FindWindowState> {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* enabledCheckbox = nullptr;
        QComboBox* searchTypePopup = nullptr;
        QPlainTextEdit* valueTextField = nullptr;
        QCheckBox* caseSensitiveCheckbox = nullptr;
        QToolButton* historyButton = nullptr;
        // Says why the pattern does not compile, hidden while it does.
        QLabel* patternErrorLabel = nullptr;
    };

    // The pop-up's item tags.
    enum class Tags {
        ContainsOption = 0,
        StartsWithOption = 1,
        EndsWithOption = 2,
        EqualsOption = 3,
        RegexMatchOption = 4,
        RegexNegativeMatchOption = 5,
        LengthOption = 6,
        PatternField = 7,
        CaseSensitiveCheckbox = 8,
    };

    using HistoryEntry = NameHistoryEntry;

    static inline const QString historyKey = QStringLiteral("find-name-history");

    explicit NameRow(const Controls& controls, QObject* parent = nullptr,
                     QString settingsFile = Settings::standardFilePath());
    ~NameRow() override;

    void setReactor(std::shared_ptr<FindWindowStore> reactor) { m_reactor = std::move(reactor); }

    void process(const Event& event, const FindWindowState& state) override;

    QMenu* historyMenu() const { return m_historyMenu; }
    std::vector<HistoryEntry> history() const { return m_history.read(); }
    // The formatter of the value field while the length is chosen, else null.
    RestrictiveIntegerFormatter* formatter() const { return m_formatter; }

    // The typing that waits for its debounce is applied now.
    void applyPendingEdit();

    // The identifier of the pop-up's item of a tag: the case name of the option it builds, "-" before it for
    // the negated match.
    static QString identifier(Tags tag);

signals:
    // Return or Enter in the value field.
    void searchRequested();

public slots:
    void somethingChanged(QObject* sender);
    void showHistoryMenu();
    void loadHistoricalSearch(const HistoryEntry& entry);
    void clearHistory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QStringList valuesOf(const QString& text);
    void showPatternError(const QString& error);
    void controlTextDidChange();
    void valueTextChanged();
    void setValueText(const QString& text);
    void setLengthMode(bool checkingLength);

    Controls m_controls;
    std::shared_ptr<FindWindowStore> m_reactor;
    Debouncer m_debouncer{0.25};
    QMenu* m_historyMenu;
    QPointer<RestrictiveIntegerFormatter> m_formatter;
    std::optional<BooleanOperator> m_joinOperator;
    bool m_isNegativeMatch = false;
    bool m_isCheckingLength = false;
    // The field's text as last accepted, put back when the formatter refuses an edit.
    QString m_acceptedText;
    bool m_settingText = false;
    SearchHistory<HistoryEntry> m_history;
    Logger m_log{QStringLiteral("FindWindow/NameRow")};
};

} // namespace tarrowin
