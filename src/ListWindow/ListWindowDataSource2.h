#pragma once

#include "Shell/ApplicationEvents.h"
#include "ListWindow/PathListItem.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <memory>
#include <unordered_map>
#include <vector>

namespace tarrowin {

// The outline's rows: the list's items as root rows, and below each folder its entries, listed when the folder
// is first expanded. Rows are changed only through the row signals, so the view keeps its selection and
// expansion across every change; sorting moves the root rows alone. GUI thread, like every item model.
class ListWindowDataSource2 : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { IconColumn, NameColumn, CreatedColumn, ModifiedColumn, SizeColumn, LocationColumn, ColumnCount };
    // The item's path, for every cell of its row.
    static constexpr int SourcePathRole = Qt::UserRole + 1;
    // The column's identifier ("icon", "name", ...), from the header.
    static constexpr int IdentifierRole = Qt::UserRole + 2;

    struct SortDescriptor {
        int column;
        Qt::SortOrder order;
        friend bool operator==(const SortDescriptor&, const SortDescriptor&) = default;
    };

    explicit ListWindowDataSource2(QObject* parent = nullptr);
    ~ListWindowDataSource2() override;

    static QString columnIdentifier(int column);

    // The root rows, in display order.
    int rootCount() const { return static_cast<int>(m_items.size()); }
    PathListItem* rootRow(int row) const { return m_items[static_cast<size_t>(row)].get(); }
    std::vector<Path> rootPaths() const;

    // The row an index stands for, made now when the outline had not shown it yet; nullptr for none.
    PathListItem* itemAt(const QModelIndex& index) const;
    QModelIndex indexOf(const PathListItem* item, int column = 0) const;

    // Appends root rows after the existing ones.
    void appendRows(std::vector<std::unique_ptr<PathListItem>> rows);
    // Removes the root rows whose item has one of these URLs.
    void removeRoots(const QSet<FileUrl>& urls);
    // The same for the rows of folders' entries too: the items are gone from disk.
    void removeEverywhere(const QSet<FileUrl>& urls);
    // Puts a fresh row in place of every row, at any depth, whose item was renamed or moved; the deepest rows
    // first, so that a folder renamed with its contents ends up as one fresh row. `made` holds rows already made
    // for new paths; a new path shown more than once gets further rows made here.
    void replaceRows(const PathRenames& renames, std::unordered_map<FileUrl, std::unique_ptr<PathListItem>> made = {});

    // Lists of this many root rows and more are sorted off the GUI thread: the new order shows a moment later.
    static constexpr int backgroundSortRows = 50000;

    // The sort order, most significant first; a click on a header puts its column first.
    const std::vector<SortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // Puts the root rows in this order (the old row of the new first row, ...), the listed entries sorted too.
    void applyRootOrder(const std::vector<int>& order);
    void sortInBackground();
    // The rows in the list's sort order: the row() of the row to show first, then the next, ...
    std::vector<int> sortedOrder(const std::vector<PathListItem*>& rows) const;
    // Sorts a listed folder's entries and those of the folders listed below it, keeping each old row's new row.
    void sortEntries(PathListItem* folder, QHash<const PathListItem*, std::vector<int>>& newRows);
    void renumberRoots(int from);
    void dropEntries(PathListItem* item);
    void removeEntriesOf(PathListItem* folder, const QSet<FileUrl>& urls);

    std::vector<std::unique_ptr<PathListItem>> m_items;
    // Whether each root row is a folder, beside the rows: the outline asks every row's flags each time it lays
    // out, and reading them here spares it a visit to each row's own memory (a million rows lay out in a tenth
    // of the time). One char a row, since threads write neighbouring rows at once while the order is applied.
    std::vector<char> m_rootIsFolder;
    std::vector<SortDescriptor> m_sortDescriptors;
    // Counts the changes of the root rows, so an order computed in the background for rows since changed is
    // computed again.
    quint64 m_rootsGeneration = 0;
    // Set while the rows change: a view that fetches from inside a row signal waits for the next time it asks.
    int m_changing = 0;
};

} // namespace tarrowin
