/*
 * Keeps the name criterion in the window's store in step with the row's controls. A toggle or a
 * pop-up choice calls somethingChanged at once; typing passes valueTextChanged, which may revert
 * it, and then waits in the debouncer. somethingChanged reads the controls afresh, builds the
 * option for the chosen tag and sends it with the box's state. When a search starts, process
 * records its criterion, and the history menu can later put it back through loadHistoricalSearch.
 * When the row itself restores or empties controls, blocked signals or m_settingText keep those
 * changes from coming back as user input.
 */
#include "FindWindow/RowControllers/NameRow.h"

#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/Search/RegularExpression.h"
#include "FindWindow/RowControllers/NameHistoryEntry.h"
#include "FindWindow/RowControllers/HistoryMenu.h"
#include "FindWindow/RowControllers/RestrictiveIntegerFormatter.h"
#include "Utilities/Localizable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QVariantList>
#include <QVariantMap>

namespace tarrowin {

namespace {

const QString table = QStringLiteral("NameRow");

// Each pop-up item carries its tag, which selects the branch in somethingChanged, and its
// identifier, which loadHistoricalSearch looks up.
constexpr int tagRole = Qt::UserRole;
constexpr int identifierRole = Qt::UserRole + 1;

// The pop-up's items from the first on.
constexpr NameRow::Tags itemTags[] = {
    NameRow::Tags::ContainsOption, NameRow::Tags::StartsWithOption, NameRow::Tags::EndsWithOption,
    NameRow::Tags::EqualsOption,   NameRow::Tags::RegexMatchOption, NameRow::Tags::RegexNegativeMatchOption,
    NameRow::Tags::LengthOption,
};

QString tagCaseName(NameRow::Tags tag) {
    switch (tag) {
    case NameRow::Tags::ContainsOption:
        return QStringLiteral("ContainsOption");
    case NameRow::Tags::StartsWithOption:
        return QStringLiteral("StartsWithOption");
    case NameRow::Tags::EndsWithOption:
        return QStringLiteral("EndsWithOption");
    case NameRow::Tags::EqualsOption:
        return QStringLiteral("EqualsOption");
    case NameRow::Tags::RegexMatchOption:
        return QStringLiteral("RegexMatchOption");
    case NameRow::Tags::RegexNegativeMatchOption:
        return QStringLiteral("RegexNegativeMatchOption");
    case NameRow::Tags::LengthOption:
        return QStringLiteral("LengthOption");
    case NameRow::Tags::PatternField:
        return QStringLiteral("PatternField");
    case NameRow::Tags::CaseSensitiveCheckbox:
        return QStringLiteral("CaseSensitiveCheckbox");
    }
    return {};
}

// The criteria field by field, for the log.
QString describe(const SearchDescriptor& criteria) {
    const auto flag = [](const std::optional<bool>& value) {
        return value ? (*value ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("none");
    };
    QString extension = QStringLiteral("none");
    if (criteria.extension) {
        extension = QStringLiteral("(value: \"%1\", negate: %2)")
                        .arg(criteria.extension->value, criteria.extension->negate ? "true" : "false");
    }
    QString type = QStringLiteral("none");
    if (criteria.type) {
        if (const auto* file = criteria.type->as<TypeDescriptor::File>()) {
            type = QStringLiteral("file(kind: %1, negated: %2)")
                       .arg(int(file->kind))
                       .arg(file->negated ? "true" : "false");
        } else {
            type = QStringLiteral("directory");
        }
    }
    const QString name = criteria.name ? criteria.name->options.caseName() : QStringLiteral("none");
    return QStringLiteral("(name: %1, extension: %2, invisible: %3, includePackageContents: %4, isPackage: %5, "
                          "type: %6)")
        .arg(name, extension, flag(criteria.invisible), criteria.includePackageContents ? "true" : "false",
             flag(criteria.isPackage), type);
}

} // namespace

// The text must equal what loadHistoricalSearch builds: a "-" for a negated entry, then the
// option's case name. Only the pattern kind has a negated item, so a negated entry of another kind
// finds none.
QString NameRow::identifier(Tags tag) {
    switch (tag) {
    case Tags::ContainsOption:
        return QStringLiteral("contains");
    case Tags::StartsWithOption:
        return QStringLiteral("startsWith");
    case Tags::EndsWithOption:
        return QStringLiteral("endsWith");
    case Tags::EqualsOption:
        return QStringLiteral("is");
    case Tags::RegexMatchOption:
        return QStringLiteral("matches");
    case Tags::RegexNegativeMatchOption:
        return QStringLiteral("-matches");
    case Tags::LengthOption:
        return QStringLiteral("length");
    case Tags::PatternField:
    case Tags::CaseSensitiveCheckbox:
        break;
    }
    return {};
}

NameRow::NameRow(const Controls& controls, QObject* parent, QString settingsFile)
    : QObject(parent),
      m_controls(controls),
      m_historyMenu(new QMenu(controls.historyButton)),
      m_history({historyKey, true, std::move(settingsFile)}, QStringLiteral("FindWindow/NameRow")) {
    QComboBox* popup = m_controls.searchTypePopup;
    // Items are matched to itemTags by position, so both must keep the same order; the two bounds
    // allow for a pop-up with fewer or more items.
    for (int index = 0; index < popup->count() && index < int(std::size(itemTags)); ++index) {
        popup->setItemData(index, int(itemTags[index]), tagRole);
        popup->setItemData(index, identifier(itemTags[index]), identifierRole);
    }
    // A rejected first edit is put back to the text present now.
    m_acceptedText = m_controls.valueTextField->toPlainText();
    // The controls' changes of state, not their clicks, reach the row, so that a screen reader's toggle acts as a
    // click does; the row's own changes to them are made with their signals blocked.
    connect(m_controls.enabledCheckbox, &QCheckBox::toggled, this,
            [this] { somethingChanged(m_controls.enabledCheckbox); });
    connect(m_controls.caseSensitiveCheckbox, &QCheckBox::toggled, this,
            [this] { somethingChanged(m_controls.caseSensitiveCheckbox); });
    connect(popup, &QComboBox::currentIndexChanged, this, [this] { somethingChanged(m_controls.searchTypePopup); });
    m_controls.valueTextField->installEventFilter(this);
    showPatternError(QString());
    connect(m_controls.valueTextField, &QPlainTextEdit::textChanged, this, [this] { valueTextChanged(); });
    connect(m_controls.historyButton, &QToolButton::clicked, this, [this] { showHistoryMenu(); });
}

NameRow::~NameRow() = default;

// Replaces the text without treating it as typing: setPlainText emits textChanged before it
// returns, and valueTextChanged ignores it while m_settingText is set. The text therefore skips
// the formatter and starts no debounce.
void NameRow::setValueText(const QString& text) {
    m_settingText = true;
    m_controls.valueTextField->setPlainText(text);
    m_settingText = false;
    m_acceptedText = text;
}

// The field is a plain text editor, so the formatter's check of each edit is applied here.
void NameRow::valueTextChanged() {
    if (m_settingText) {
        return;
    }
    const QString text = m_controls.valueTextField->toPlainText();
    if (m_formatter && !m_formatter->acceptsEdit(text)) {
        // The cursor must be read before setValueText, which moves it to the start. Typing "a"
        // after the 1 of "12" gives "1a2" with the cursor at 2; 2 - (3 - 2) = 1 puts it back after
        // the 1.
        const int position = m_controls.valueTextField->textCursor().position();
        const int restored = std::max(0, position - int(text.size() - m_acceptedText.size()));
        setValueText(m_acceptedText);
        QTextCursor cursor = m_controls.valueTextField->textCursor();
        cursor.setPosition(std::min(restored, int(m_acceptedText.size())));
        m_controls.valueTextField->setTextCursor(cursor);
        return;
    }
    m_acceptedText = text;
    controlTextDidChange();
}

// Return and Enter start the search, as in the other fields; Shift with them starts a new line of values.
bool NameRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_controls.valueTextField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                // The line feed counts as an edit of its own: textChanged fires, so the formatter
                // check applies to it too.
                m_controls.valueTextField->insertPlainText(QStringLiteral("\n"));
            } else {
                emit searchRequested();
            }
            // Consuming the key keeps the editor from adding a line break itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The handler is set at each edit because a control's change or applyPendingEdit empties it.
void NameRow::controlTextDidChange() {
    m_debouncer.setHandler([this] { somethingChanged(nullptr); });
    m_debouncer.renewInterval();
}

// Sends waiting typing at once. The handler is checked too, since other methods cancel a waiting
// edit by emptying it, and it is emptied here so that the same edit is not sent twice.
void NameRow::applyPendingEdit() {
    if (m_debouncer.isWaiting() && m_debouncer.handler()) {
        m_debouncer.setHandler({});
        somethingChanged(nullptr);
    }
}

// A length does not depend on letter case, so the box is disabled. The formatter exists only for
// length, and valueTextChanged accepts any text without one.
void NameRow::setLengthMode(bool checkingLength) {
    m_controls.caseSensitiveCheckbox->setEnabled(!checkingLength);
    if (checkingLength) {
        if (!m_formatter) {
            m_formatter = new RestrictiveIntegerFormatter(this);
        }
    } else if (m_formatter) {
        delete m_formatter.data();
    }
}

// Builds the criterion from the controls and sends it. The sender is the control that changed, or
// null for typing and restored entries; it decides whether waiting typing is dropped, whether the
// field is prepared for a new kind and whether the box follows the text.
void NameRow::somethingChanged(QObject* sender) {
    QComboBox* popup = m_controls.searchTypePopup;
    const auto tag = Tags(popup->currentData(tagRole).toInt());
    // The row is sent as it is now: typing still waiting for its debounce would later undo what the user did
    // since.
    if (sender) {
        m_debouncer.setHandler({});
    }
    if (sender == popup) {
        // Choosing length only prepares the field: the old text, perhaps letters, is emptied, and
        // the method returns before anything is sent.
        if (tag == Tags::LengthOption) {
            m_isNegativeMatch = false;
            m_joinOperator.reset();
            m_isCheckingLength = true;
            setValueText(QString());
            setLengthMode(true);
            return;
        }
        setLengthMode(false);
        // The digits of a length are emptied on the way back to a text kind, while switching
        // between two text kinds keeps the text.
        if (m_isCheckingLength) {
            setValueText(QString());
        }
        m_isCheckingLength = false;
    }

    const QString text = m_controls.valueTextField->toPlainText();
    const QStringList values = valuesOf(text);
    const bool caseSensitive = m_controls.caseSensitiveCheckbox->isChecked();
    const bool ignoringCase = !caseSensitive;
    // Typing a value switches the criterion on and emptying the field switches it off; only the box itself
    // switches it on with an empty field, or off with text in it.
    const auto followText = [&] {
        if (sender != m_controls.enabledCheckbox) {
            const QSignalBlocker quiet(m_controls.enabledCheckbox);
            m_controls.enabledCheckbox->setChecked(!text.isEmpty());
        }
    };
    std::optional<NameSearchOption> option;
    switch (tag) {
    case Tags::ContainsOption:
        // With And, each line must occur in the name: "a" and "b" on two lines match "cab" but not
        // "cat".
        m_joinOperator = BooleanOperator::And;
        m_isNegativeMatch = false;
        option = NameSearchOption::contains(values, BooleanOperator::And, ignoringCase);
        break;
    case Tags::StartsWithOption:
    case Tags::EndsWithOption:
    case Tags::EqualsOption:
        m_joinOperator.reset();
        m_isNegativeMatch = false;
        option = tag == Tags::StartsWithOption ? NameSearchOption::startsWith(values, ignoringCase)
                 : tag == Tags::EndsWithOption ? NameSearchOption::endsWith(values, ignoringCase)
                                               : NameSearchOption::is(values, ignoringCase);
        break;
    case Tags::RegexMatchOption:
    case Tags::RegexNegativeMatchOption: {
        QString error;
        // Only the first line is the pattern. valuesOf returns at least one value, so first() is
        // valid even with an empty field.
        auto pattern = RegularExpression::compile(
            values.first(), caseSensitive ? 0 : quint32(RegularExpression::caseInsensitive), &error);
        if (!pattern) {
            showPatternError(error);
            // The box must follow the text before it is read below, or a newly typed pattern would
            // be judged by the box's old state.
            followText();
            if (!m_reactor) {
                return;
            }
            // A pattern that does not compile stops the search only while the criterion is on; switched off, it
            // is simply no criterion.
            if (m_controls.enabledCheckbox->isChecked()) {
                m_reactor->send(InvalidRegexPatternEntered(error));
            } else {
                // No compiled pattern exists to build a matches option from, so a disabled
                // contains criterion is sent in its place.
                m_reactor->send(
                    NameCriterionUpdated(false, NameSearchOption::contains(values, BooleanOperator::And, ignoringCase),
                                         caseSensitive, false));
            }
            return;
        }
        m_joinOperator.reset();
        // The negated item finds the names the pattern does not match.
        m_isNegativeMatch = tag == Tags::RegexNegativeMatchOption;
        option = NameSearchOption::matches(std::move(*pattern));
        break;
    }
    case Tags::LengthOption: {
        // Only a whole number is a length; anything else (typed before the formatter was attached) sends nothing.
        const auto length = RestrictiveIntegerFormatter::number(text);
        // An empty field passes as length 0, and followText then unticks the box unless the box
        // itself was the sender; "abc" ends here.
        if (!length && !text.isEmpty()) {
            return;
        }
        m_joinOperator.reset();
        m_isNegativeMatch = false;
        option = NameSearchOption::length(length.value_or(0));
        break;
    }
    case Tags::PatternField:
    case Tags::CaseSensitiveCheckbox:
        m_log.info(QStringLiteral("Unsupported search type: ") + tagCaseName(tag));
        return;
    }
    if (!option) {
        return;
    }
    showPatternError(QString());
    followText();
    if (m_reactor) {
        // The box is read after followText, so that the first typed letter already goes out as
        // enabled.
        m_reactor->send(NameCriterionUpdated(m_controls.enabledCheckbox->isChecked(), std::move(*option), caseSensitive,
                                             m_isNegativeMatch));
    }
}

QStringList NameRow::valuesOf(const QString& text) {
    // Blank lines are no values: a trailing line feed would otherwise add a value that no name contains.
    QStringList values = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An empty field gives one empty value rather than none, which keeps first() valid in
    // somethingChanged. A line of spaces is not skipped and counts as a value.
    if (values.isEmpty()) {
        values.append(QString());
    }
    return values;
}

// An empty error clears and hides the label, so one method both shows and removes a message. The
// label may be null.
void NameRow::showPatternError(const QString& error) {
    QLabel* label = m_controls.patternErrorLabel;
    if (!label) {
        return;
    }
    label->setText(error.isEmpty() ? QString()
                                   : localized(QStringLiteral("The pattern does not compile: "), table) + error);
    label->setVisible(!error.isEmpty());
}

void NameRow::showHistoryMenu() {
    std::vector<HistoryMenu::Entry> entries;
    for (const HistoryEntry& entry : m_history.read()) {
        // The entry is captured by value, as the loop's own entry is gone when the user picks an
        // item.
        entries.push_back({entry.description(), [this, entry] { loadHistoricalSearch(entry); }});
    }
    HistoryMenu::fill(m_historyMenu, entries, table, [this] { clearHistory(); });
    HistoryMenu::popUp(m_historyMenu, m_controls.historyButton);
}

// Puts a recorded criterion back into the controls and sends it. A negated pattern looks for
// "-matches", a plain one for "matches"; a failed lookup returns before any control is touched.
void NameRow::loadHistoricalSearch(const HistoryEntry& entry) {
    const QString wanted = (entry.negate ? QStringLiteral("-") : QString()) + entry.options.caseName();
    const int index = m_controls.searchTypePopup->findData(wanted, identifierRole);
    if (index < 0) {
        m_log.info(QStringLiteral("History entry has no matching search type, not loaded. type=") + wanted);
        return;
    }
    // A typed edit still waiting would otherwise overwrite the loaded entry.
    m_debouncer.setHandler({});
    // The blockers last to the end of the method; without them the setters below could send a row
    // that is half old and half restored.
    const QSignalBlocker quietBox(m_controls.enabledCheckbox);
    const QSignalBlocker quietPopup(m_controls.searchTypePopup);
    const QSignalBlocker quietCase(m_controls.caseSensitiveCheckbox);
    m_controls.enabledCheckbox->setChecked(true);
    m_controls.searchTypePopup->setCurrentIndex(index);
    const bool checkingLength = entry.options.as<NameSearchOption::Length>() != nullptr;
    // The field is set up as choosing the kind in the pop-up sets it up.
    setLengthMode(checkingLength);
    setValueText(entry.options.valueString());
    m_controls.caseSensitiveCheckbox->setChecked(entry.caseSensitive);
    // Set by hand, because the pop-up branch of somethingChanged is not run; a later change to a
    // text kind relies on it to empty the digits.
    m_isCheckingLength = checkingLength;
    // The null sender avoids the pop-up branch, which would empty a length just restored.
    somethingChanged(nullptr);
}

void NameRow::clearHistory() {
    if (!m_history.clear()) {
        m_log.warning(QStringLiteral("Failed to clear history for name search."));
    }
}

// Records the criterion carried by the started search, not the controls' present state, so edits
// that were not searched for do not enter the history.
void NameRow::process(const Event& event, const FindWindowState&) {
    const auto* started = eventAs<SearchStarted>(event);
    if (!started) {
        return;
    }
    const auto& name = started->criteria.name;
    if (!name) {
        m_log.debug(QStringLiteral("Search started, but no name criteria found. criteria=") +
                    describe(started->criteria));
        return;
    }
    if (!m_history.record(HistoryEntry{name->caseSensitive, name->options, name->negate})) {
        m_log.warning(QStringLiteral("Failed to save history for name search."));
    }
}

} // namespace tarrowin
