#pragma once

#include <QAbstractItemView>
#include <QModelIndexList>

namespace tarrowin {

// The items of an item view's selected rows, from the top row down (a folder before its contents); rows that give
// no item are skipped.
QModelIndexList selectedItems(const QAbstractItemView& view);

} // namespace tarrowin
