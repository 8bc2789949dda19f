/*
 * Serves the window's items as a flat, read-only list to Qt views, working out each row's text on
 * request from the list that setPaths stored.
 */
#include "InfoWindow/ItemPickerModel.h"

#include "InfoWindow/InfoWindowState.h"

namespace tarrowin {

ItemPickerModel::ItemPickerModel(QObject* parent) : QAbstractListModel(parent) {}

void ItemPickerModel::setPaths(const InfoWindowPaths& paths) {
    // A reset makes attached views drop their selection and current row, so an unchanged list must
    // not cause one.
    if (paths.isSameList(m_paths)) {
        return;
    }
    beginResetModel();
    m_paths = paths;
    endResetModel();
}

int ItemPickerModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(m_paths.size());
}

QVariant ItemPickerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_paths.size()) {
        return QVariant();
    }
    const Path& path = m_paths[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return role == Qt::DisplayRole ? InfoWindowState::nameOf(path) : path.description();
    case Qt::UserRole:
        return QVariant::fromValue(path);
    default:
        return QVariant();
    }
}

} // namespace tarrowin
