#include "ListWindow/ListOutlineView.h"

#include <QItemSelectionModel>

namespace tarrowin {

ListOutlineView::ListOutlineView(QWidget* parent) : QTreeView(parent) {}

bool ListOutlineView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Refusing the edit lets the view finish the click as a selection of the clicked row alone.
    if (trigger == SelectedClicked && selectionModel() && selectionModel()->selectedRows().size() > 1) {
        return false;
    }
    return QTreeView::edit(index, trigger, event);
}

} // namespace tarrowin
