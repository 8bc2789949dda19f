#pragma once

#include "Components/StateStore.h"
#include "ListWindow/ListWindowDataSource2.h"
#include "Utilities/Path.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <memory>
#include <vector>

namespace tarrowin {

// What a List window holds: its outline, once loaded, and the rows, in a data source that every copy of the
// state shares. The rows change only here (and by sorting in the data source itself).
class ListWindowState {
public:
    // A state with no rows; made on the GUI thread, where its data source lives.
    ListWindowState();

    QPointer<QTreeView> view;
    std::shared_ptr<ListWindowDataSource2> dataSource;
    QDateTime lastUpdated;

    // Any thread. Rows are made on the calling thread and handed to the data source on the GUI thread in
    // batches, each with its own row signals.
    void react(const Event& event);

    // The paths of the outline's selected rows, in row order. Any thread.
    std::vector<Path> selectedItems() const;

    QString description() const;

    // Rows made before the first batches go to the data source; later batches are larger.
    static constexpr int batchSize = 2000;

private:
    void addItems(const std::vector<Path>& items);
    // Root rows only, unless the items are gone from disk (moved to the Trash): then their rows at every depth.
    void removeItems(const std::vector<Path>& items, bool everywhere);
    void replaceItems(const PathRenames& renames);
};

using ListWindowStore = StateStore<ListWindowState>;

} // namespace tarrowin
