/*
 * Ties the widgets of the rename window to a store that holds the rule. A changed control becomes
 * an event, the store takes it into its state, and the subscription brings that state back to
 * update(), which sets what is visible, the preview rows and whether Rename can run. The window is
 * made on demand, as a sheet on a parent or as a window of its own, and this choice decides what
 * Rename does: end the sheet with a code, or put a confirmation on top. Renames reported by that
 * confirmation go back to this store and to the application's store.
 */
#include "Common/RenameDialog.h"

#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "Common/RenameConfirmationDialog.h"
#include "Common/RenameDialogEvents.h"
#include "Common/RenamePreviewModel.h"
#include "Common/SheetDialog.h"
#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Controls/PopUpButtonAccessible.h"
#include "Common/Renaming/RenamingStrategy.h"
#include "Utilities/Localizable.h"
#include "ui_RenameDialog.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>

#include <array>
#include <climits>
#include <optional>
#include <utility>
#include <variant>

namespace tarrowin {

namespace {

// The whole number a length field starts with, after any spaces and a sign; text that starts otherwise reads 0.
int leadingInteger(const QString& text) {
    // Spaces, one sign and digits are taken in that order: " -12ab" reads -12, while "- 5" reads 0
    // because the space after the sign ends the number before any digit.
    qsizetype position = 0;
    while (position < text.size() && text[position].isSpace()) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-')) {
        negative = text[position] == u'-';
        ++position;
    }
    long long value = 0;
    // Only ASCII digits count; a digit of another script ends the number.
    while (position < text.size() && text[position] >= u'0' && text[position] <= u'9') {
        // Clamped after every digit, so the 64-bit product cannot overflow however long the text
        // is: "99999999999" reads INT_MAX.
        value = std::min<long long>(value * 10 + (text[position].unicode() - u'0'), INT_MAX);
        ++position;
    }
    // The magnitude is at most INT_MAX, so its negative fits an int as well.
    return static_cast<int>(negative ? -value : value);
}

// The values the items of the mode, case, occurrences and locations pop-ups carry, item 0 first; later items carry
// none.
constexpr std::array<ChangeMode, 6> modesOfItems = {ChangeMode::replace(false), ChangeMode::remove(false),
                                                    ChangeMode::replace(true),  ChangeMode::remove(true),
                                                    ChangeMode::regex(),        ChangeMode::none()};
// Here nullopt is a choice of its own, no change of case, and not a missing entry.
constexpr std::array<std::optional<CaseFormat>, 4> caseFormatsOfItems = {std::nullopt, CaseFormat::lower,
                                                                         CaseFormat::upper, CaseFormat::title};
constexpr std::array<ReplacementMode, 3> occurrencesOfItems = {ReplacementMode::first, ReplacementMode::last,
                                                               ReplacementMode::all};
constexpr std::array<MatchLocation, 3> locationsOfItems = {MatchLocation::everywhere, MatchLocation::beginning,
                                                           MatchLocation::end};

template <class Value, size_t count> std::optional<Value> itemValue(const std::array<Value, count>& values, int index) {
    // A combo box reports -1 when nothing is selected, so the sign is checked before the cast to
    // an unsigned type.
    if (index < 0 || static_cast<size_t>(index) >= count) {
        return std::nullopt;
    }
    return values[static_cast<size_t>(index)];
}

// More specialized than the template above, so tables of optionals pick it and the result is not
// an optional inside an optional. Item 0 of the case table and an index out of range therefore
// both read as absent.
template <class Value, size_t count>
std::optional<Value> itemValue(const std::array<std::optional<Value>, count>& values, int index) {
    if (index < 0 || static_cast<size_t>(index) >= count) {
        return std::nullopt;
    }
    return values[static_cast<size_t>(index)];
}

// The text fields, each by what its text stands for in the rule.
namespace TextFields {
struct Pattern {};
struct Replacement {};
struct Prefix {};
struct Suffix {};
struct MaximumLength {};
} // namespace TextFields

using TextField = std::variant<TextFields::Pattern, TextFields::Replacement, TextFields::Prefix, TextFields::Suffix,
                               TextFields::MaximumLength>;

// The event an edit of a field sends; a field without its own event here does not compile.
struct FieldEdited {
    // References are enough, since the visitor lives only for the one std::visit call inside the
    // slot.
    RenameDialogStore& store;
    const QString& text;

    void operator()(TextFields::Pattern) const { store.send(PatternUpdated(text)); }
    void operator()(TextFields::Replacement) const {
        // Absent makes a replace rule invalid, while a regular expression takes it as an empty
        // template.
        store.send(ReplacementValueUpdated(text.isEmpty() ? std::nullopt : std::optional(text)));
    }
    // The field is shown only while the prefix is on, so an edit sends it as enabled; clearing the
    // text leaves an empty prefix that is still on.
    void operator()(TextFields::Prefix) const { store.send(PrefixChanged(true, text)); }
    void operator()(TextFields::Suffix) const { store.send(SuffixChanged(true, text)); }
    void operator()(TextFields::MaximumLength) const {
        // Text without a leading number, such as "abc", is sent as 0 and not as absent. It turns
        // trimming on with a maximum that strategy() refuses, so Rename is disabled until a usable
        // number is typed.
        store.send(MaxNameLengthUpdated(text.isEmpty() ? std::nullopt : std::optional(leadingInteger(text))));
    }
};

} // namespace

// Only the store is ready after construction. The widget pointers in m_ui are filled in by
// setupUi() in makeWindow(), so nothing may use them earlier.
RenameDialog::RenameDialog(std::vector<Path> items)
    : m_reactor(RenameDialogStore::create(RenameDialogState(std::move(items)))),
      m_ui(std::make_unique<Ui::RenameDialog>()) {}

// Defined here because the header only forward-declares Ui::RenameDialog, and unique_ptr needs the
// complete type to delete it.
RenameDialog::~RenameDialog() = default;

// Keeps a window that already exists, so calling show() again does not set up the form twice.
// m_dialog is a QPointer and reads null again once the window is destroyed.
void RenameDialog::makeWindow(QWidget* parent) {
    if (m_dialog) {
        return;
    }
    m_dialog = new SheetDialog(parent, cancelResponse);
    m_ui->setupUi(m_dialog);
    setWindow(m_dialog);
}

// Does nothing once a window exists; a completion passed in such a call is dropped without being
// called.
void RenameDialog::beginSheet(QWidget* parent, std::function<void(int)> completion) {
    if (m_dialog) {
        return;
    }
    // A null parent leaves this false, and Rename then goes through the confirmation instead of
    // ending with continueResponse.
    m_isSheet = parent != nullptr;
    makeWindow(parent);
    loadWindow();
    m_dialog->begin(std::move(completion), sharedHandle());
}

// Does not touch m_isSheet, which is false on a dialog that was not begun as a sheet; that is what
// leads execute() to confirmItself().
void RenameDialog::show() {
    makeWindow(nullptr);
    showWindow();
}

void RenameDialog::windowDidLoad() {
    announceOpened();
    // Its mode, location, prefix and suffix pop-ups have no visible label: screen readers need their names.
    PopUpButtonAccessible::install();

    // Owned by this object as its QObject parent, since setModel() takes no ownership.
    m_preview = new RenamePreviewModel(this);
    m_ui->previewTable->setModel(m_preview);
    QHeaderView* header = m_ui->previewTable->horizontalHeader();
    header->setSectionResizeMode(RenamePreviewModel::Original, QHeaderView::Stretch);
    header->setSectionResizeMode(RenamePreviewModel::Action, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(RenamePreviewModel::Updated, QHeaderView::Stretch);
    m_ui->previewTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_ui->warningIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24));

    connectControls();
    // The pattern is what a user types first.
    m_ui->nameValue->setFocus();
    // Subscribed last, because update() uses m_preview and the model has to be in place before a
    // state arrives.
    m_reactor->subscribe(this, [this](const RenameDialogState& state) { update(state); });
}

void RenameDialog::connectControls() {
    connect(m_ui->executeButton, &QPushButton::clicked, this, &RenameDialog::execute);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &RenameDialog::cancel);
    // Pairs each line edit with the meaning of its text, so one loop can connect them all and
    // FieldEdited picks the event. A new text field needs a row here and a call operator there.
    const std::pair<QLineEdit*, TextField> fields[] = {
        {m_ui->nameValue, TextFields::Pattern{}},
        {m_ui->replacementValue, TextFields::Replacement{}},
        {m_ui->prefixField, TextFields::Prefix{}},
        {m_ui->suffixField, TextFields::Suffix{}},
        {m_ui->maxNameLengthField, TextFields::MaximumLength{}},
    };
    for (const auto& [field, meaning] : fields) {
        // The meaning is captured by value, since the table is gone by the time the signal fires.
        // textChanged also reports text set by code, not just typing.
        connect(field, &QLineEdit::textChanged, this, [this, meaning](const QString& text) {
            std::visit(FieldEdited{*m_reactor, text}, meaning);
        });
    }
    // An index without a table entry sends nothing and the state keeps its mode. Index 2, for
    // example, sends replace(true). The next two pop-ups work the same way.
    connect(m_ui->nameModificationType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const auto mode = itemValue(modesOfItems, index)) {
            m_reactor->send(NameChangeModeUpdated(*mode));
        }
    });
    connect(m_ui->replacementOccurances, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const auto mode = itemValue(occurrencesOfItems, index)) {
            m_reactor->send(ReplacementModeChanged(*mode));
        }
    });
    connect(m_ui->matchLocations, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const auto locations = itemValue(locationsOfItems, index)) {
            m_reactor->send(MatchLocationsChanged(*locations));
        }
    });
    // Unlike the pop-ups above, this one sends an event for every index, because absent is a valid
    // value: item 0 sends no change of case, item 1 sends lower.
    connect(m_ui->caseTransformPopup, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_reactor->send(CaseFormatChanged(itemValue(caseFormatsOfItems, index))); });
    // Item 0 switches the prefix on and any other index switches it off. The text goes along
    // because the state drops it while off; the hidden field still has it, so switching on again
    // restores what was typed.
    connect(m_ui->prefixPopup, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_reactor->send(PrefixChanged(index == 0, m_ui->prefixField->text())); });
    connect(m_ui->suffixPopup, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_reactor->send(SuffixChanged(index == 0, m_ui->suffixField->text())); });
    // Toggles, not clicks: a screen reader's toggle action changes a checkbox without a click.
    connect(m_ui->shortenNamesCheckbox, &QCheckBox::toggled, this,
            [this](bool on) { m_reactor->send(TrimNameToggled(on)); });
    connect(m_ui->caseSensitiveCheckbox, &QCheckBox::toggled, this,
            [this](bool on) { m_reactor->send(CaseSensitivityToggled(on)); });
    connect(m_ui->preserveExtensionsCheckbox, &QCheckBox::toggled, this,
            [this](bool on) { m_reactor->send(ExtensionPreservationChanged(on)); });
}

void RenameDialog::update(const RenameDialogState& state) {
    showNameChangeControls(state.mode);
    // Present but empty still counts as on: an empty prefix keeps its field visible, and only an
    // absent one hides it.
    m_ui->prefixField->setVisible(state.prefix.has_value());
    m_ui->suffixField->setVisible(state.suffix.has_value());
    {
        // Shown from the state, which must not come back as an event.
        const QSignalBlocker quiet(m_ui->shortenNamesCheckbox);
        // The checkbox has to follow the state because typing a maximum length turns trimming on
        // and clearing that field turns it off.
        m_ui->shortenNamesCheckbox->setChecked(state.trimLength);
    }
    m_ui->maintainCaseCheckbox->setEnabled(state.mode == ChangeMode::replace(true));

    // setItems() resets the model and drops its icons and computed names, so it runs only when the
    // paths differ and not at every keystroke.
    if (state.items() != m_shownItems) {
        m_shownItems = state.items();
        m_preview->setItems(m_shownItems);
        m_ui->applicableCountLabel->setText(
            localized(QStringLiteral("Items to rename: %1").arg(m_shownItems.size()), QStringLiteral("RenameDialog")));
    }
    // A valid rule may still make no strategy (a maximum length below 8): then there is nothing to run.
    m_strategy = state.strategy();
    // strategy() makes a new object on every call, so each state that arrives marks all preview
    // names for computing again, even when the rule itself is the same.
    m_preview->setStrategy(m_strategy);
    m_ui->executeButton->setEnabled(m_strategy != nullptr);
}

// Compares whole modes and not just their kinds, since plain and character-wise variants of
// replace and remove need different controls.
void RenameDialog::showNameChangeControls(const ChangeMode& mode) {
    struct Shown {
        bool pattern, replacement, with, box, locations, warning;
    };
    Shown shown{};
    if (mode == ChangeMode::replace(false)) {
        shown = {true, true, true, true, true, false};
    } else if (mode == ChangeMode::remove(false)) {
        shown = {true, false, false, true, true, false};
    } else if (mode == ChangeMode::replace(true)) {
        shown = {true, true, true, false, true, true};
    } else if (mode == ChangeMode::remove(true)) {
        // Locations is true here but has no effect: box is false, so the check below leaves that
        // pop-up as it was.
        shown = {true, false, false, false, true, true};
    } else if (mode == ChangeMode::regex()) {
        // The regular expression rule takes occurrences but no locations, so the box is shown
        // without its locations pop-up.
        shown = {true, true, true, true, false, false};
    } else {
        shown = {false, false, false, false, true, false};
    }
    m_ui->nameValue->setVisible(shown.pattern);
    m_ui->replacementValue->setVisible(shown.replacement);
    m_ui->withLabel->setVisible(shown.with);
    m_ui->occurancesAndLocationsContainer->setVisible(shown.box);
    // Inside a hidden box the locations pop-up keeps what it had.
    if (shown.box) {
        m_ui->matchLocations->setVisible(shown.locations);
    }
    m_ui->warningTextContainer->setVisible(shown.warning);
}

void RenameDialog::execute() {
    if (!m_dialog) {
        LOG_WARNING("no window to display sheet on");
        return;
    }
    // Asked again here because execute() is a public slot and can be called while the button is
    // disabled.
    if (!m_reactor->currentState().strategy()) {
        return;
    }
    // As a sheet nothing is renamed here: the caller gets the end code and reads the rule from the
    // store.
    if (m_isSheet) {
        m_dialog->done(continueResponse);
        return;
    }
    confirmItself();
}

void RenameDialog::confirmItself() {
    // One copy of the state supplies both the items and the strategy, so they belong together even
    // if the store changes before the confirmation opens.
    const RenameDialogState state = m_reactor->currentState();
    // The confirmation computes the new names itself, once and off the GUI thread.
    auto* confirmation = new RenameConfirmationDialog(state.items(), state.strategy());
    // The confirmation can outlast this dialog, so both callbacks below reach it through a pointer
    // that turns null when it is destroyed.
    QPointer<RenameDialog> self(this);
    // The handle is not read in the block; it is captured so that the bare confirmation pointer is
    // still valid when the block runs later.
    Concurrency::runOnMainThread([self, confirmation, handle = confirmation->sharedHandle()] {
        // A dialog closed meanwhile is left alone; the confirmation goes with the handle.
        if (!self || self->isReleased() || !self->m_dialog || !self->m_dialog->isVisible()) {
            return;
        }
        confirmation->beginSheet(self->m_dialog, [self, confirmation](int) {
            // The end code is ignored and the results decide: whatever was renamed is followed,
            // however the confirmation ended.
            const PathRenames renamed = confirmation->results();
            if (renamed.empty()) {
                return;
            }
            // The dialog stays open on the renamed items; every other window follows them too.
            if (self && !self->isReleased()) {
                // The state swaps in the new paths, and update() then sees a different list and
                // rebuilds the rows.
                self->m_reactor->send(ApplicationEvents::ItemsRenamed(renamed));
            }
            // Sent even when this dialog is gone, since the items have their new names either way.
            if (auto* delegate = AppDelegate::shared()) {
                delegate->reactor->send(ApplicationEvents::ItemsRenamed(renamed));
            }
        });
    });
}

void RenameDialog::cancel() {
    if (!m_dialog) {
        return;
    }
    // A sheet ends through done() so that cancelResponse is its end code; a window of its own is
    // just closed.
    if (m_isSheet) {
        m_dialog->done(cancelResponse);
    } else {
        m_dialog->close();
    }
}

} // namespace tarrowin
