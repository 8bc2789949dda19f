#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace tarrowin {

class ItemPickerModel;

// The bottom of the Info window: Apply, Revert, Save and Close, the close button that reads Cancel while
// changes are pending, the picker of the shown item, and the reason the last Apply failed.
class ButtonBarController : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* applyButton = nullptr;
        QPushButton* revertButton = nullptr;
        // Closes the window; its click is connected by the window.
        QPushButton* cancelButton = nullptr;
        QPushButton* saveAndCloseButton = nullptr;
        QComboBox* filePicker = nullptr;
        QLabel* applyFailureLabel = nullptr;
    };

    explicit ButtonBarController(const Controls& controls, QObject* parent = nullptr);

    // The window's store, held weakly: the window owns it.
    void setReactor(std::weak_ptr<InfoWindowStore> reactor);

    // Redraws the bar from the state; main thread.
    void update(const InfoWindowState& state);

    // The actions of the controls.
    void changeSelectedPath(int index);
    void revertChanges();
    void applyChangesForCurrentPath();
    void saveAndClose();

private:
    QPointer<QPushButton> m_applyButton;
    QPointer<QPushButton> m_revertButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_saveAndCloseButton;
    QPointer<QComboBox> m_filePicker;
    QPointer<QLabel> m_applyFailureLabel;
    ItemPickerModel* m_pickerModel;
    std::weak_ptr<InfoWindowStore> m_reactor;
};

} // namespace tarrowin
