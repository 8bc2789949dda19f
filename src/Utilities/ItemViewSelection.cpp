#include "Utilities/ItemViewSelection.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

namespace tarrowin {

namespace {

// The rows from the top level down to the index: ordering by it is the order the rows show in.
std::vector<int> rowPath(QModelIndex index) {
    std::vector<int> rows;
    for (; index.isValid(); index = index.parent()) {
        rows.push_back(index.row());
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

QModelIndexList selectedItems(const QAbstractItemView& view) {
    const auto* selection = view.selectionModel();
    if (!selection) {
        return {};
    }
    QModelIndexList rows = selection->selectedRows();
    rows.removeIf([](const QModelIndex& index) { return !index.isValid(); });
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return rowPath(a) < rowPath(b); });
    return rows;
}

} // namespace tarrowin
