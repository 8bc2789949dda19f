#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace tarrowin {

// Edits a row's name in place; the name typed is handed on as it stands, and the row is left to the rename
// that follows.
class NameEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Edited = std::function<void(const QModelIndex& index, const QString& name)>;

    NameEditDelegate(Edited edited, QObject* parent = nullptr);

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Edited m_edited;
};

} // namespace tarrowin
