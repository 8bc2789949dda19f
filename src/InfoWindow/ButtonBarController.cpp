/*
 * Connects the buttons and the item picker at the bottom of the Info window to the store, and
 * redraws them from its state. A click or choice locks the weak store pointer and sends an event
 * or runs an action; nothing happens once the store is gone. The visible result comes with the
 * next update(). Choosing another item while edits are pending first puts a question to the user.
 */
#include "InfoWindow/ButtonBarController.h"

#include "Components/MainThread.h"
#include "InfoWindow/AcceptChanges.h"
#include "InfoWindow/ChoiceOnlyFromList.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/ItemPickerModel.h"
#include "InfoWindow/PendingChangesAlert.h"
#include "InfoWindow/SectionHelpers.h"
#include "InfoWindow/SaveAndClose.h"
#include "Utilities/Localizable.h"

#include <QAccessible>
#include <QSignalBlocker>

namespace tarrowin {

namespace {

QString localizedText(const char* text) {
    return localized(QString::fromUtf8(text), QStringLiteral("ButtonBarController"));
}

} // namespace

// Any control may be null and is then left out. QPointer makes one that is deleted later read as
// null, so it is skipped as well.
ButtonBarController::ButtonBarController(const Controls& controls, QObject* parent)
    : QObject(parent),
      m_applyButton(controls.applyButton),
      m_revertButton(controls.revertButton),
      m_cancelButton(controls.cancelButton),
      m_saveAndCloseButton(controls.saveAndCloseButton),
      m_filePicker(controls.filePicker),
      m_applyFailureLabel(controls.applyFailureLabel),
      m_pickerModel(new ItemPickerModel(this)) {
    if (m_applyButton) {
        connect(m_applyButton, &QPushButton::clicked, this, &ButtonBarController::applyChangesForCurrentPath);
    }
    if (m_revertButton) {
        connect(m_revertButton, &QPushButton::clicked, this, &ButtonBarController::revertChanges);
    }
    if (m_saveAndCloseButton) {
        connect(m_saveAndCloseButton, &QPushButton::clicked, this, &ButtonBarController::saveAndClose);
    }
    if (m_filePicker) {
        m_filePicker->setModel(m_pickerModel);
        // Sized by a fixed number of characters: measuring every item's name would cost time for each item.
        m_filePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_filePicker->setMinimumContentsLength(20);
        // Only a choice of the user's: redrawing the picker must not choose anything.
        connect(m_filePicker, &QComboBox::activated, this, &ButtonBarController::changeSelectedPath);
        ChoiceOnlyFromList::install(m_filePicker);
        nameByCaption(m_filePicker, localizedText("Item"));
    }
}

void ButtonBarController::setReactor(std::weak_ptr<InfoWindowStore> reactor) { m_reactor = std::move(reactor); }

void ButtonBarController::update(const InfoWindowState& state) {
    // A negative index means that no item is shown, and the window closes through its cancel
    // button. The click is posted to keep the window from closing in the middle of this redraw,
    // and the button is tested again because it may be gone by then.
    if (state.displayed < 0) {
        MainThread::post([button = m_cancelButton] {
            if (button) {
                button->click();
            }
        });
        return;
    }
    const bool pending = !state.changes.empty();
    for (QPushButton* button : {m_applyButton.data(), m_saveAndCloseButton.data(), m_revertButton.data()}) {
        if (button) {
            button->setVisible(pending);
        }
    }
    if (m_cancelButton) {
        m_cancelButton->setText(pending ? localizedText("Cancel") : localizedText("Close"));
    }
    if (m_filePicker) {
        m_filePicker->setVisible(state.paths.size() >= 2);
        // The paths must go in before the index, which counts in the new list; signals stay
        // blocked for both calls.
        const QSignalBlocker blocker(m_filePicker);
        // Filled again only when the items change (a rename, a trash), not on every edit.
        m_pickerModel->setPaths(state.paths);
        m_filePicker->setCurrentIndex(state.displayed);
    }
    if (m_applyFailureLabel) {
        const QString failure =
            state.applyFailure ? localizedText("The changes were not applied: %1").arg(*state.applyFailure) : QString();
        // Compares with the label's old text, so it must come before setText. The same reason on
        // two redraws running is announced once; a redraw without a failure empties the label, and
        // the same reason then counts as new.
        const bool newFailure = !failure.isEmpty() && failure != m_applyFailureLabel->text();
        m_applyFailureLabel->setVisible(state.applyFailure.has_value());
        m_applyFailureLabel->setText(failure);
        if (newFailure) {
            // Said once when it happens, and where the focus is, so that a screen reader reads it out.
            m_applyFailureLabel->setFocusPolicy(Qt::StrongFocus);
            m_applyFailureLabel->setFocus(Qt::OtherFocusReason);
            QAccessibleEvent alert(m_applyFailureLabel.data(), QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
    }
}

void ButtonBarController::changeSelectedPath(int index) {
    auto reactor = m_reactor.lock();
    if (!reactor || !m_filePicker || index < 0) {
        return;
    }
    const QVariant chosen = m_filePicker->itemData(index, Qt::UserRole);
    if (chosen.metaType() != QMetaType::fromType<Path>()) {
        return;
    }
    const Path path = chosen.value<Path>();
    const InfoWindowState state = reactor->currentState();
    const auto shown = state.shownPath();
    // No question is needed without edits, without a shown item, or when the shown item is chosen
    // again.
    if (state.changes.empty() || !shown || *shown == path) {
        reactor->send(SelectedPathUpdated(path));
        return;
    }
    // The edits belong to the item shown: the picker stays on it until the user says what becomes of them.
    {
        const QSignalBlocker blocker(m_filePicker);
        m_filePicker->setCurrentIndex(state.displayed);
    }
    // The answer may come after the store is gone, so the callback must not keep it alive or rely
    // on it.
    std::weak_ptr<InfoWindowStore> weakReactor = m_reactor;
    PendingChangesAlert::ask(
        state.window, InfoWindowState::nameOf(*shown), [weakReactor, path](PendingChangesAlert::Answer answer) {
            const auto store = weakReactor.lock();
            if (!store || answer == PendingChangesAlert::Answer::keep) {
                return;
            }
            // A failed Apply keeps the item and its edits, with the reason shown.
            if (answer == PendingChangesAlert::Answer::apply && !AcceptChanges::apply(store->currentState(), store)) {
                return;
            }
            store->send(SelectedPathUpdated(path));
        });
}

void ButtonBarController::revertChanges() {
    if (auto reactor = m_reactor.lock()) {
        reactor->send(StateReset());
    }
}

// A failure comes back through the state as applyFailure, which update() shows in the label.
void ButtonBarController::applyChangesForCurrentPath() {
    if (auto reactor = m_reactor.lock()) {
        reactor->run(AcceptChanges());
    }
}

// Hands over the cancel button, whose click closes the window, the same way out that update()
// takes.
void ButtonBarController::saveAndClose() {
    if (auto reactor = m_reactor.lock()) {
        reactor->run(SaveAndClose(m_cancelButton));
    }
}

} // namespace tarrowin
