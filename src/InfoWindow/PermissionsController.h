#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <QObject>

#include <memory>

class QComboBox;
class QWidget;

namespace tarrowin {

class ChangedMarker;

// The Info window's owner, group and access of the shown item. No writer changes them here, so every pop-up
// shows what is on disk and takes no choice.
class PermissionsController : public QObject {
    Q_OBJECT

public:
    // The item data role that holds an access item's tag: how many of its class's read and write bits are set.
    static constexpr int tagRole = Qt::UserRole + 1;

    // Builds the section's controls into the container; each access pop-up holds its three items, with their
    // tags and the permissions they stand for.
    explicit PermissionsController(QWidget* container, QObject* parent = nullptr);

    void setReactor(std::shared_ptr<InfoWindowStore> reactor) { m_reactor = std::move(reactor); }

    void update(const InfoWindowState& state);

private:
    void clear();

    QComboBox* m_ownerPopup;
    QComboBox* m_groupPopup;
    QComboBox* m_ownerPermissionsPopup;
    QComboBox* m_groupPermissionsPopup;
    QComboBox* m_globalPermissionsPopup;
    ChangedMarker* m_ownerChangedMarker;
    ChangedMarker* m_groupChangedMarker;
    ChangedMarker* m_ownerPermissionsChangedMarker;
    ChangedMarker* m_groupPermissionsChangedMarker;
    ChangedMarker* m_globalPermissionsChangedMarker;
    std::shared_ptr<InfoWindowStore> m_reactor;
};

} // namespace tarrowin
