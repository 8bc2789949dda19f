#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <QObject>

#include <memory>

class QCheckBox;
class QWidget;

namespace tarrowin {

class ChangedMarker;

// The Info window's flags of the shown item: the hidden extension and the invisible flag, each a pending change
// when clicked, and the custom-icon flag, which is never set.
class FlagAttributesController : public QObject {
    Q_OBJECT

public:
    // Builds the section's controls into the container.
    explicit FlagAttributesController(QWidget* container, QObject* parent = nullptr);

    // The window's store; held weakly.
    void setReactor(const std::shared_ptr<InfoWindowStore>& reactor) { m_reactor = reactor; }

    void update(const InfoWindowState& state);

public slots:
    void onFlagToggled(bool checked);

private:
    QCheckBox* m_extensionHiddenCheckbox;
    QCheckBox* m_invisibleCheckbox;
    QCheckBox* m_customIconCheckbox;
    ChangedMarker* m_extensionHiddenMarker;
    ChangedMarker* m_invisibleMarker;
    std::weak_ptr<InfoWindowStore> m_reactor;
};

} // namespace tarrowin
