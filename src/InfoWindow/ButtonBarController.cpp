#include "InfoWindow/ButtonBarController.h"

#include "Components/MainThread.h"
#include "InfoWindow/AcceptChanges.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/ItemPickerModel.h"
#include "InfoWindow/SaveAndClose.h"
#include "Utilities/Localizable.h"

#include <QSignalBlocker>

namespace tarrowin {

namespace {

QString localizedText(const char* text)
{
    return localized(QString::fromUtf8(text), QStringLiteral("ButtonBarController"));
}

} // namespace

ButtonBarController::ButtonBarController(const Controls& controls, QObject* parent)
    : QObject(parent),
      m_applyButton(controls.applyButton),
      m_revertButton(controls.revertButton),
      m_cancelButton(controls.cancelButton),
      m_saveAndCloseButton(controls.saveAndCloseButton),
      m_filePicker(controls.filePicker),
      m_applyFailureLabel(controls.applyFailureLabel),
      m_pickerModel(new ItemPickerModel(this))
{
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
    }
}

void ButtonBarController::setReactor(std::weak_ptr<InfoWindowStore> reactor)
{
    m_reactor = std::move(reactor);
}

void ButtonBarController::update(const InfoWindowState& state)
{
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
        const QSignalBlocker blocker(m_filePicker);
        // Filled again only when the items change (a rename, a trash), not on every edit.
        m_pickerModel->setPaths(state.paths);
        m_filePicker->setCurrentIndex(state.displayed);
    }
    if (m_applyFailureLabel) {
        m_applyFailureLabel->setVisible(state.applyFailure.has_value());
        m_applyFailureLabel->setText(state.applyFailure
                                         ? localizedText("The changes were not applied: %1").arg(*state.applyFailure)
                                         : QString());
    }
}

void ButtonBarController::changeSelectedPath(int index)
{
    auto reactor = m_reactor.lock();
    if (!reactor || !m_filePicker || index < 0) {
        return;
    }
    const QVariant chosen = m_filePicker->itemData(index, Qt::UserRole);
    if (chosen.metaType() != QMetaType::fromType<Path>()) {
        return;
    }
    reactor->send(SelectedPathUpdated(chosen.value<Path>()));
}

void ButtonBarController::revertChanges()
{
    if (auto reactor = m_reactor.lock()) {
        reactor->send(StateReset());
    }
}

void ButtonBarController::applyChangesForCurrentPath()
{
    if (auto reactor = m_reactor.lock()) {
        reactor->run(AcceptChanges());
    }
}

void ButtonBarController::saveAndClose()
{
    if (auto reactor = m_reactor.lock()) {
        reactor->run(SaveAndClose(m_cancelButton));
    }
}

} // namespace tarrowin
