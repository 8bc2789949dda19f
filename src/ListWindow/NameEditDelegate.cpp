/*
 * Hands the text of an accepted edit to the callback given at construction and writes nothing to
 * the model, so the model argument stays unnamed.
 */
#include "ListWindow/NameEditDelegate.h"

#include <QLineEdit>

namespace tarrowin {

NameEditDelegate::NameEditDelegate(Edited edited, QObject* parent)
    : QStyledItemDelegate(parent), m_edited(std::move(edited)) {}

void NameEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    if (const auto* field = qobject_cast<QLineEdit*>(editor); field && m_edited) {
        m_edited(index, field->text());
    }
}

} // namespace tarrowin
