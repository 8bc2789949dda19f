#pragma once

#include "InfoWindow/InfoWindowPaths.h"

#include <QAbstractListModel>

namespace tarrowin {

// The rows of the Info window's item picker: one for each item, named as the window names it, with the item's
// Path under Qt::UserRole. Names are made as rows are drawn, so a window of many items fills its picker at once.
class ItemPickerModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ItemPickerModel(QObject* parent = nullptr);

    // Takes the list when it is another one than the model shows; the same list changes nothing.
    void setPaths(const InfoWindowPaths& paths);
    const InfoWindowPaths& paths() const { return m_paths; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    InfoWindowPaths m_paths;
};

} // namespace tarrowin
