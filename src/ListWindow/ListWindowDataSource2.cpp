/*
 * Serves a tree of PathListItem rows to Qt views: root rows held in m_items, with the entries of
 * each listed folder below their folder. An index carries its parent item as internal pointer,
 * null for a root row, so each row must know its current place before an index is built from it.
 * Structural changes run on the GUI thread inside Qt's begin/end or layout signals, with
 * m_changing raised so that no folder is listed halfway. Sorting copies the needed fields,
 * computes a permutation on several threads, then applies it to roots, entries and persistent
 * indexes. m_rootsGeneration tells a background sort that its copy is stale.
 */
#include "ListWindow/ListWindowDataSource2.h"

#include "Components/Concurrency.h"
#include "Formatters/SizeRepresentation.h"
#include "Utilities/Localizable.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDateTime>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <array>
#include <numeric>
#include <thread>

namespace tarrowin {

namespace {

// Raises a counter for the length of a scope, on early returns too. fetchMore() does nothing while
// the counter is above zero, so a view that reacts to a change signal by asking for rows cannot
// start a second change inside the first. A counter, unlike a flag, stays right when such scopes
// nest.
struct Changing {
    explicit Changing(int& counter) : m_counter(counter) { ++m_counter; }
    ~Changing() { --m_counter; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;
    int& m_counter;
};

// The strings table handed to localized() for the size text and the column titles.
const char* const tableName = "ListWindow";

// A missing date gives an empty variant, which a view draws as a blank cell.
QVariant dateValue(const std::optional<FileTime>& date) {
    if (!date) {
        return {};
    }
    return QLocale().toString(date->toDateTime(), QLocale::ShortFormat);
}

// A missing date counts as earlier than any date: such rows come first in ascending order and last
// in descending order. Two missing dates are equal, which leaves the decision to the next sort
// column.
int compareDates(const std::optional<FileTime>& a, const std::optional<FileTime>& b) {
    if (a.has_value() != b.has_value()) {
        return a.has_value() ? 1 : -1;
    }
    if (!a) {
        return 0;
    }
    const auto order = *a <=> *b;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// A size as the Size column shows it: small sizes in bytes, the others in KB, MB or GB.
QString sizeCell(qint64 bytes) {
    // Only -1 becomes a dash. The sort still compares the raw number, so these rows stand below
    // empty files of 0 bytes in ascending order.
    if (bytes == -1) {
        return QStringLiteral("\u2014");
    }
    // 999 is shown as a count of bytes, with the locale's digits; 1000 is the first value passed
    // on to toSizeRepresentation().
    if (bytes < 1000) {
        return localized(QStringLiteral("%1 bytes"), QString::fromLatin1(tableName)).arg(QLocale().toString(bytes));
    }
    return toSizeRepresentation(bytes);
}

// The number of slices inSlices() makes at most.
constexpr size_t maxSlices = 8;

// Runs work(slice, first, last) over slices of the rows [0, count) on a few threads at once and returns when all
// are done. A pass over a million rows spends its time waiting for each row's memory; threads wait together.
template <typename Work> void inSlices(size_t count, const Work& work) {
    // Below 16384 rows the calling thread does all the work. hardware_concurrency() may return 0
    // when the count is unknown, hence the lower bound of 1; the upper bound keeps slice numbers
    // within arrays sized by maxSlices.
    const size_t threads = count < 16384 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, maxSlices);
    // Rounded up so that no row is left over: 20001 rows on 4 threads give slices of 5001, and the
    // last one, cut off at count, runs from 15003 to 20001.
    const size_t slice = (count + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (size_t index = 1; index < threads; ++index) {
        // The work is captured by reference, which holds because every helper is joined before
        // this function returns. It runs on several threads at once, so it may write only to
        // places that belong to its own slice or its own rows.
        helpers.emplace_back([&work, index, slice, count] {
            work(index, std::min(count, index * slice), std::min(count, (index + 1) * slice));
        });
    }
    // The calling thread takes slice 0 itself instead of idling, so one helper fewer is started,
    // and none at all for a short list.
    work(size_t{0}, size_t{0}, std::min(count, slice));
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

// Compares instead of subtracting, since the difference of two 64-bit sizes may not fit the int
// result.
int compareNumbers(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

// What a sort reads of one row, copied so that the sort can run on any thread while the rows live on.
struct SortFields {
    // The row's number when the copy was made. orderOf() returns these numbers, and the code that
    // applies the order uses them as positions in the old arrangement.
    int row;
    QString name;
    QString location;
    std::optional<FileTime> created;
    std::optional<FileTime> modified;
    qint64 size;
};

// What the sort reads of the rows `itemAt(0)` ... `itemAt(count - 1)`.
template <typename ItemAt> std::vector<SortFields> fieldsOf(size_t count, const ItemAt& itemAt) {
    std::vector<SortFields> fields(count);
    // The vector already has its full size, so each thread fills separate elements and no lock is
    // needed. `itemAt` and the getters of different items are called from several threads at once
    // here, while the calling thread waits for them.
    inSlices(count, [&fields, &itemAt](size_t, size_t first, size_t last) {
        for (size_t index = first; index < last; ++index) {
            const PathListItem& item = itemAt(index);
            // The values are matched to the fields of SortFields by position, so the order here
            // must follow the order of declaration there.
            fields[index] = {
                item.row(),      item.name(), item.fullPath(), item.creationDate(), item.lastModifiedDate(),
                item.byteCount()};
        }
    });
    return fields;
}

// One row while the rows are sorted, with the collation keys of the text columns sorted on.
struct SortEntry {
    // Points into the vector given to orderOf(), which has to outlive the entries; sorting then
    // moves this pointer rather than the strings and dates.
    const SortFields* fields;
    // Optional because a QCollatorSortKey cannot be made empty, and because the key is left out
    // when no descriptor sorts by this column.
    std::optional<QCollatorSortKey> name;
    std::optional<QCollatorSortKey> location;
};

// Gives a negative, zero or positive number for ascending order; the caller turns it round for
// descending. The two text cases dereference their keys without a check, so orderOf() must have
// made a key for every text column among the descriptors.
int compareColumn(const SortEntry& a, const SortEntry& b, int column) {
    switch (column) {
    case ListWindowDataSource2::NameColumn:
        return a.name->compare(*b.name);
    case ListWindowDataSource2::LocationColumn:
        return a.location->compare(*b.location);
    case ListWindowDataSource2::CreatedColumn:
        return compareDates(a.fields->created, b.fields->created);
    case ListWindowDataSource2::ModifiedColumn:
        return compareDates(a.fields->modified, b.fields->modified);
    case ListWindowDataSource2::SizeColumn:
        return compareNumbers(a.fields->size, b.fields->size);
    // A column with no order of its own makes all rows equal, so the next descriptor decides.
    default:
        return 0;
    }
}

// The rows in the order the descriptors give: the row of the one to show first, then the next, ... Any thread.
std::vector<int> orderOf(const std::vector<SortFields>& rows,
                         const std::vector<ListWindowDataSource2::SortDescriptor>& descriptors) {
    using Descriptor = ListWindowDataSource2::SortDescriptor;
    // Collation keys are costly to make, so they are made only for the text columns that some
    // descriptor names. The same test guarantees the keys compareColumn() reads.
    const bool byName = std::any_of(descriptors.begin(), descriptors.end(),
                                    [](const Descriptor& d) { return d.column == ListWindowDataSource2::NameColumn; });
    const bool byLocation = std::any_of(descriptors.begin(), descriptors.end(), [](const Descriptor& d) {
        return d.column == ListWindowDataSource2::LocationColumn;
    });
    // The C locale's collation compares bytes, with no case folding and no numbers by value; the locale-neutral
    // order of the English collation stands in for it.
    const QLocale locale;
    const QLocale collation = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
    const auto before = [&descriptors](const SortEntry& a, const SortEntry& b) {
        // The first descriptor that tells the two rows apart decides. With Name before Size, two
        // rows of the same name are ordered by size.
        for (const Descriptor& descriptor : descriptors) {
            const int order = compareColumn(a, b, descriptor.column);
            if (order != 0) {
                return descriptor.order == Qt::AscendingOrder ? order < 0 : order > 0;
            }
        }
        // Rows equal in every column must give false both ways round, as the standard sorts
        // require. The stable sort and merges then leave them in their earlier order.
        return false;
    };
    // Each slice makes its keys with a collator of its own (one collator is not safe on several threads at once)
    // and sorts itself; the sorted slices are then merged, which keeps the sort stable.
    std::vector<SortEntry> entries(rows.size());
    // bounds[s] is where slice s starts and bounds[s + 1] where it ends. Each thread writes only
    // the end of its own slice, and the places of slices that were not used stay 0.
    std::array<size_t, maxSlices + 1> bounds{};
    inSlices(rows.size(), [&](size_t slice, size_t first, size_t last) {
        QCollator collator(collation);
        // Compares runs of digits by value, so "file2" comes before "file10".
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (size_t index = first; index < last; ++index) {
            SortEntry& entry = entries[index];
            entry.fields = &rows[index];
            if (byName) {
                // A key holds the outcome of the collation rules for one string, so the many
                // comparisons of the sort need not apply them again. Keys from different slices
                // can be compared because each collator is set up alike.
                entry.name = collator.sortKey(rows[index].name);
            }
            if (byLocation) {
                entry.location = collator.sortKey(rows[index].location);
            }
        }
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first),
                         entries.begin() + static_cast<std::ptrdiff_t>(last), before);
        bounds[slice + 1] = last;
    });
    // A slice that ran on at least one row has an end above 0, so counting those ends gives the
    // number of sorted runs. An empty list gives 0 and skips the merging.
    const auto slices =
        static_cast<size_t>(std::count_if(bounds.begin() + 1, bounds.end(), [](size_t bound) { return bound > 0; }));
    // Merges neighbouring runs in rounds of doubling width. Five slices: round one joins 0 with 1
    // and 2 with 3, round two joins those pairs, and round three adds slice 4, which had no
    // partner until then.
    for (size_t width = 1; width < slices; width *= 2) {
        std::vector<std::thread> merges;
        for (size_t left = 0; left + width < slices; left += 2 * width) {
            const auto at = [&entries, &bounds, slices](size_t slice) {
                // Clamped because the last group of a round may be short: with five slices and a
                // width of 4 the group would end at 8 and ends at 5 instead.
                return entries.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(slice, slices)]);
            };
            // `at` is copied because it goes out of scope before the thread is joined; the entries
            // and bounds it refers to live on. The merges of one round touch separate ranges, so
            // they can run side by side.
            merges.emplace_back([at, left, width, &before] {
                std::inplace_merge(at(left), at(left + width), at(left + 2 * width), before);
            });
        }
        // A round must be finished before the next starts, since the next one merges the ranges
        // this one is still writing.
        for (std::thread& merge : merges) {
            merge.join();
        }
    }
    std::vector<int> order;
    order.reserve(entries.size());
    for (const SortEntry& entry : entries) {
        order.push_back(entry.fields->row);
    }
    return order;
}

} // namespace

ListWindowDataSource2::ListWindowDataSource2(QObject* parent) : QAbstractItemModel(parent) {}

ListWindowDataSource2::~ListWindowDataSource2() = default;

// These names do not depend on the interface language, unlike the titles from headerData(), which
// hands them out under IdentifierRole. An unknown column gives an empty string.
QString ListWindowDataSource2::columnIdentifier(int column) {
    switch (column) {
    case IconColumn:
        return QStringLiteral("icon");
    case NameColumn:
        return QStringLiteral("name");
    case CreatedColumn:
        return QStringLiteral("created_timestamp");
    case ModifiedColumn:
        return QStringLiteral("modified_timestamp");
    case SizeColumn:
        return QStringLiteral("size");
    case LocationColumn:
        return QStringLiteral("item_location");
    default:
        return {};
    }
}

// The paths come in the present order of the root rows; entries below folders are not included.
std::vector<Path> ListWindowDataSource2::rootPaths() const {
    std::vector<Path> paths;
    paths.reserve(m_items.size());
    for (const auto& item : m_items) {
        paths.push_back(item->source());
    }
    return paths;
}

PathListItem* ListWindowDataSource2::itemAt(const QModelIndex& index) const {
    // The model check comes before the internal pointer is read: in an index of another model that
    // pointer need not be a PathListItem.
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    // The pointer names the item above the row, not the row's own item. The item is found by its
    // row number, so an index from before a change may lead to another item.
    auto* parentItem = static_cast<PathListItem*>(index.internalPointer());
    if (!parentItem) {
        return index.row() < rootCount() ? rootRow(index.row()) : nullptr;
    }
    return parentItem->child(index.row());
}

QModelIndex ListWindowDataSource2::indexOf(const PathListItem* item, int column) const {
    if (!item) {
        return {};
    }
    // Built from the place the item itself remembers. Moving a row without telling it its new
    // place would make this index point at the wrong row.
    return createIndex(item->row(), column, item->parent());
}

void ListWindowDataSource2::appendRows(std::vector<std::unique_ptr<PathListItem>> rows) {
    const Changing changing(m_changing);
    if (rows.empty()) {
        return;
    }
    // Marks the copy held by a running background sort as outdated. Its order covers only the old
    // rows, so it must not be applied to the longer list.
    ++m_rootsGeneration;
    const int first = rootCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (auto& row : rows) {
        // rootCount() grows with each row pushed, so it is the place this row is about to take.
        // The folder flag is pushed together with the row because m_rootIsFolder is indexed by the
        // same row numbers as m_items.
        row->setPlace(nullptr, rootCount());
        m_rootIsFolder.push_back(row->isExpandable() ? 1 : 0);
        m_items.push_back(std::move(row));
    }
    endInsertRows();
}

void ListWindowDataSource2::removeRoots(const QSet<FileUrl>& urls) {
    const Changing changing(m_changing);
    if (urls.isEmpty()) {
        return;
    }
    ++m_rootsGeneration;
    // Runs of removed rows from the bottom up, so the rows above each run keep their numbers.
    int row = rootCount() - 1;
    // With rows A B C D E and B, C and E to go, the run 4 to 4 is removed first, then 1 to 2; D is
    // renumbered to 1 and the walk ends after A.
    while (row >= 0) {
        if (!urls.contains(rootRow(row)->source().url())) {
            --row;
            continue;
        }
        const int last = row;
        while (row > 0 && urls.contains(rootRow(row - 1)->source().url())) {
            --row;
        }
        beginRemoveRows(QModelIndex(), row, last);
        m_items.erase(m_items.begin() + row, m_items.begin() + last + 1);
        m_rootIsFolder.erase(m_rootIsFolder.begin() + row, m_rootIsFolder.begin() + last + 1);
        // The rows below the gap must know their new places before endRemoveRows(), because views
        // ask for indexes as soon as the removal is announced.
        renumberRoots(row);
        endRemoveRows();
        --row;
    }
}

// The roots go first, so the folders removed there are not searched. The same item may show as a
// root and again inside a listed folder, and each of these rows is removed.
void ListWindowDataSource2::removeEverywhere(const QSet<FileUrl>& urls) {
    if (urls.isEmpty()) {
        return;
    }
    removeRoots(urls);
    const Changing changing(m_changing);
    for (const auto& root : m_items) {
        removeEntriesOf(root.get(), urls);
    }
}

void ListWindowDataSource2::removeEntriesOf(PathListItem* folder, const QSet<FileUrl>& urls) {
    // Runs from the last entry up, so a removal does not shift the entries still to be looked at.
    // Only children already made are entered, which avoids creating rows just to search them.
    for (int entry = folder->entryCount() - 1; entry >= 0; --entry) {
        if (urls.contains(folder->entryPath(entry).url())) {
            beginRemoveRows(indexOf(folder), entry, entry);
            folder->removeEntries(entry, entry);
            endRemoveRows();
        } else if (PathListItem* child = folder->madeChild(entry)) {
            removeEntriesOf(child, urls);
        }
    }
}

void ListWindowDataSource2::replaceRows(const PathRenames& renames,
                                        std::unordered_map<FileUrl, std::unique_ptr<PathListItem>> made) {
    if (renames.empty()) {
        return;
    }
    const Changing changing(m_changing);
    // A sort under way copied the old names and paths, so it has to start again even though the
    // number of rows stays the same.
    ++m_rootsGeneration;
    // By path bytes: a folder told without its "/" (it was gone when the path was made) is still the folder.
    QHash<QByteArray, Path> byUrl;
    QHash<QByteArray, Path> folders;
    for (const auto& [from, to] : renames) {
        byUrl.insert(from.url().pathBytes(), to);
        // A move's destination names a folder that was not there yet: it may lack the folder's "/".
        if (from.url().hasDirectoryPath() || to.url().hasDirectoryPath()) {
            folders.insert(from.url().pathBytes(), to);
        }
    }
    // A root row may show an item inside a folder that moved: it moves along. The rows below folders are listed
    // again with their folder's new row instead.
    const auto insideMovedFolder = [&folders](const Path& item) -> std::optional<Path> {
        if (folders.isEmpty()) {
            return std::nullopt;
        }
        const QByteArray bytes = item.url().pathBytes();
        // Tries the enclosing folders from the innermost outwards. If /a/b became /x/c, the item
        // /a/b/d/e is looked up as /a/b/d, then as /a/b, and gives /x/c followed by /d/e. The
        // search stops before the leading slash, and the innermost renamed folder wins.
        for (qsizetype slash = bytes.lastIndexOf('/'); slash > 0; slash = bytes.lastIndexOf('/', slash - 1)) {
            if (const auto folder = folders.constFind(bytes.left(slash)); folder != folders.cend()) {
                return Path(folder->fileSystem(), FileUrl::fromPathBytes(folder->url().pathBytes() + bytes.mid(slash)));
            }
        }
        return std::nullopt;
    };

    // Every row that shows a renamed item, made or only listed: a made row by itself, a listed entry by its
    // folder's row and its place there.
    struct Match {
        int depth;
        PathListItem* row;
        PathListItem* folder;
        int entry;
    };
    std::vector<Match> matches;
    // A std::function because the lambda calls itself. It only collects; replacing rows during the
    // walk would pull items away from under it.
    std::function<void(PathListItem*, int)> visit = [&](PathListItem* item, int depth) {
        for (int entry = 0; entry < item->entryCount(); ++entry) {
            if (PathListItem* child = item->madeChild(entry)) {
                if (byUrl.contains(child->source().url().pathBytes())) {
                    matches.push_back({depth + 1, child, item, entry});
                }
                visit(child, depth + 1);
            } else if (byUrl.contains(item->entryPath(entry).url().pathBytes())) {
                matches.push_back({depth + 1, nullptr, item, entry});
            }
        }
    };
    for (const auto& root : m_items) {
        if (byUrl.contains(root->source().url().pathBytes())) {
            matches.push_back({0, root.get(), nullptr, root->row()});
        } else if (const auto moved = insideMovedFolder(root->source())) {
            // The new path is recorded under the old one, so the replacing loop below finds it in
            // the same way as a rename that was passed in.
            byUrl.insert(root->source().url().pathBytes(), *moved);
            matches.push_back({0, root.get(), nullptr, root->row()});
        }
        visit(root.get(), 0);
    }
    // Deepest rows first: replacing a folder's row destroys everything below it, and matches
    // inside that folder hold pointers to those items. They must be dealt with while the pointers
    // are still good.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.depth > b.depth; });

    const auto freshRow = [&made](const Path& path) {
        const auto found = made.find(path.url());
        // A prepared row can be handed out once. After the move the map holds a null pointer, so a
        // second row showing the same path gets a new item from make().
        if (found != made.end() && found->second) {
            return std::move(found->second);
        }
        return PathListItem::make(path);
    };

    for (const Match& match : matches) {
        // A listed entry without a made row has only its path to change, so it keeps its place and
        // is merely announced as changed.
        if (!match.row) {
            const Path& old = match.folder->entryPath(match.entry);
            match.folder->renameEntry(match.entry, byUrl.value(old.url().pathBytes()));
            const QModelIndex folder = indexOf(match.folder);
            emit dataChanged(index(match.entry, 0, folder), index(match.entry, ColumnCount - 1, folder));
            continue;
        }
        const Path newPath = byUrl.value(match.row->source().url().pathBytes());
        // Indexes of the rows below carry the address of the item about to be destroyed.
        // Announcing their removal first makes Qt invalidate the persistent ones, so none is left
        // with a dangling pointer.
        dropEntries(match.row);
        std::unique_ptr<PathListItem> row = freshRow(newPath);
        // Read before the replacement, which destroys match.row; the signal below still needs the
        // place.
        const int place = match.row->row();
        if (match.folder) {
            match.folder->replaceEntry(match.entry, std::move(row));
        } else {
            row->setPlace(nullptr, place);
            m_rootIsFolder[static_cast<size_t>(place)] = row->isExpandable() ? 1 : 0;
            m_items[static_cast<size_t>(place)] = std::move(row);
        }
        // The row's own index holds its folder's address and its row number, and neither changes,
        // so dataChanged is enough and a selection on the row survives.
        const QModelIndex first = createIndex(place, 0, match.folder);
        emit dataChanged(first, first.siblingAtColumn(ColumnCount - 1));
    }
}

void ListWindowDataSource2::dropEntries(PathListItem* item) {
    // With no entries the range would be 0 to -1, which Qt does not accept, so nothing is
    // announced.
    if (item->entryCount() == 0) {
        item->clearEntries();
        return;
    }
    beginRemoveRows(indexOf(item), 0, item->entryCount() - 1);
    item->clearEntries();
    endRemoveRows();
}

QModelIndex ListWindowDataSource2::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount) {
        return {};
    }
    if (!parent.isValid()) {
        return row < rootCount() ? createIndex(row, column, nullptr) : QModelIndex();
    }
    // An entry's index stores this folder as its pointer, which is what itemAt() and parent() read
    // back. Only cells in column 0 have rows below them, as usual for Qt tree models.
    PathListItem* folder = itemAt(parent);
    if (!folder || parent.column() != 0 || row >= folder->entryCount()) {
        return {};
    }
    return createIndex(row, column, folder);
}

QModelIndex ListWindowDataSource2::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    auto* folder = static_cast<PathListItem*>(child.internalPointer());
    return folder ? indexOf(folder) : QModelIndex();
}

int ListWindowDataSource2::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return rootCount();
    }
    if (parent.column() != 0) {
        return 0;
    }
    const PathListItem* folder = itemAt(parent);
    return folder ? folder->entryCount() : 0;
}

int ListWindowDataSource2::columnCount(const QModelIndex&) const { return ColumnCount; }

bool ListWindowDataSource2::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return !m_items.empty();
    }
    if (parent.column() != 0) {
        return false;
    }
    const PathListItem* item = itemAt(parent);
    // A folder not listed yet claims to have children, so it can be expanded without reading the
    // disk first. Once listed and found empty, it stops claiming them.
    return item && item->isExpandable() && (!item->isFetched() || item->entryCount() > 0);
}

bool ListWindowDataSource2::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid() || parent.column() != 0) {
        return false;
    }
    const PathListItem* item = itemAt(parent);
    return item && item->isExpandable() && !item->isFetched();
}

void ListWindowDataSource2::fetchMore(const QModelIndex& parent) {
    // A request refused during a change is not lost: canFetchMore() stays true for the folder, so
    // the view can ask again.
    if (!canFetchMore(parent) || m_changing > 0) {
        return;
    }
    const Changing changing(m_changing);
    PathListItem* folder = itemAt(parent);
    // One listing per folder: the entries it gives now are the rows it shows, however many there were when
    // the folder's row was made.
    const QList<Path> entries = folder->listEntries();
    // There are no rows to announce, so the empty listing is stored without insert signals.
    if (entries.isEmpty()) {
        folder->setEntries(entries);
        return;
    }
    beginInsertRows(parent, 0, static_cast<int>(entries.size()) - 1);
    folder->setEntries(entries);
    if (!m_sortDescriptors.empty()) {
        // sortEntries() fills this map for callers that must move persistent indexes. The entries
        // are not announced yet, so no index to them exists and the map is dropped. Sorting before
        // endInsertRows() shows them in order from the start.
        QHash<const PathListItem*, std::vector<int>> newRows;
        sortEntries(folder, newRows);
    }
    endInsertRows();
}

// Dates and sizes are turned into text only when a cell asks for it; the sort works on the raw
// values, so the display format has no influence on the order.
QVariant ListWindowDataSource2::data(const QModelIndex& index, int role) const {
    const PathListItem* item = itemAt(index);
    if (!item) {
        return {};
    }
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return item->name();
        case CreatedColumn:
            return dateValue(item->creationDate());
        case ModifiedColumn:
            return dateValue(item->lastModifiedDate());
        case SizeColumn:
            return sizeCell(item->byteCount());
        case LocationColumn:
            return item->fullPath();
        default:
            return {};
        }
    case Qt::EditRole:
        // The editor starts from the same name the cell shows, and flags() makes that column the
        // editable one.
        return column == NameColumn ? QVariant(item->name()) : QVariant();
    case Qt::DecorationRole:
        return column == IconColumn ? QVariant(item->icon()) : QVariant();
    case Qt::AccessibleTextRole:
        // The icon cell is read as the item it shows.
        return column == IconColumn ? QVariant(item->name()) : QVariant();
    case Qt::ToolTipRole:
        return column == NameColumn || column == LocationColumn ? QVariant(item->source().description()) : QVariant();
    case Qt::TextAlignmentRole:
        return column == SizeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case SourcePathRole:
        return QVariant::fromValue(item->source());
    default:
        return {};
    }
}

QVariant ListWindowDataSource2::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return {};
    }
    if (role == IdentifierRole) {
        return columnIdentifier(section);
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const QString table = QString::fromLatin1(tableName);
    switch (section) {
    case IconColumn:
        // The icon column has no visible title, but a screen reader still gets one.
        return role == Qt::DisplayRole ? QString() : localized(QStringLiteral("Icon"), table);
    case NameColumn:
        return localized(QStringLiteral("Name"), table);
    case CreatedColumn:
        return localized(QStringLiteral("Date Created"), table);
    case ModifiedColumn:
        return localized(QStringLiteral("Date Modified"), table);
    case SizeColumn:
        return localized(QStringLiteral("Size"), table);
    case LocationColumn:
        return localized(QStringLiteral("Location"), table);
    default:
        return {};
    }
}

Qt::ItemFlags ListWindowDataSource2::flags(const QModelIndex& index) const {
    bool isFolder = false;
    // Root rows are answered from m_rootIsFolder, without touching the item's own memory, which
    // matters for a call views make very often on long lists. Every change to m_items therefore
    // has to update that array too.
    if (index.isValid() && index.model() == this && !index.internalPointer()) {
        if (index.row() >= rootCount()) {
            return Qt::NoItemFlags;
        }
        isFolder = m_rootIsFolder[static_cast<size_t>(index.row())] != 0;
    } else if (const PathListItem* item = itemAt(index)) {
        isFolder = item->isExpandable();
    } else {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == NameColumn) {
        flags |= Qt::ItemIsEditable;
    }
    if (!isFolder) {
        // Lets a view skip asking for children of rows that are not folders.
        flags |= Qt::ItemNeverHasChildren;
    }
    return flags;
}

void ListWindowDataSource2::sort(int column, Qt::SortOrder order) {
    // Also ignores the column -1 that Qt views use for "no sorting"; the rows then keep their
    // order.
    if (column <= IconColumn || column >= ColumnCount) {
        return;
    }
    // The column chosen last leads, and the earlier ones break its ties. Sorting by Size and then
    // by Name gives Name, Size; choosing Name again only replaces its direction, so no column
    // appears twice.
    std::erase_if(m_sortDescriptors,
                  [column](const SortDescriptor& descriptor) { return descriptor.column == column; });
    m_sortDescriptors.insert(m_sortDescriptors.begin(), SortDescriptor{column, order});
    if (rootCount() < backgroundSortRows) {
        std::vector<PathListItem*> roots;
        roots.reserve(m_items.size());
        for (const auto& item : m_items) {
            roots.push_back(item.get());
        }
        applyRootOrder(sortedOrder(roots));
    } else {
        sortInBackground();
    }
}

void ListWindowDataSource2::sortInBackground() {
    // A long list is sorted off the GUI thread, on a copy of what the sort reads, and the order is applied with
    // one layout change; rows that changed meanwhile make it start again.
    std::vector<SortFields> fields =
        fieldsOf(m_items.size(), [this](size_t row) -> const PathListItem& { return *m_items[row]; });
    // Taken in the same GUI thread call as the copy of the fields, so the number and the copy
    // describe the same rows.
    const quint64 generation = m_rootsGeneration;
    // The model may be destroyed while the sort runs. The pointer then becomes null, and it is
    // tested only back on the main thread, where the model lives.
    QPointer<ListWindowDataSource2> self(this);
    Concurrency::runInBackground([self, generation, descriptors = m_sortDescriptors, fields = std::move(fields)] {
        std::vector<int> order = orderOf(fields, descriptors);
        Concurrency::runOnMainThread([self, generation, descriptors, order = std::move(order)] {
            // A newer sort is on its way when the descriptors changed.
            if (!self || self->m_sortDescriptors != descriptors) {
                return;
            }
            // Rows were added, removed or replaced since the copy was made, so the row numbers in
            // this order no longer fit. A fresh copy is sorted instead.
            if (self->m_rootsGeneration != generation) {
                self->sortInBackground();
                return;
            }
            self->applyRootOrder(order);
        });
    });
}

std::vector<int> ListWindowDataSource2::sortedOrder(const std::vector<PathListItem*>& rows) const {
    // The numbers returned are the rows' own row() values. Callers use them as positions in the
    // given vector, so the rows must be passed in their present order.
    return orderOf(fieldsOf(rows.size(), [&rows](size_t row) -> const PathListItem& { return *rows[row]; }),
                   m_sortDescriptors);
}

void ListWindowDataSource2::sortEntries(PathListItem* folder, QHash<const PathListItem*, std::vector<int>>& newRows) {
    if (!folder->isFetched() || folder->entryCount() == 0) {
        return;
    }
    std::vector<PathListItem*> rows;
    rows.reserve(static_cast<size_t>(folder->entryCount()));
    for (int entry = 0; entry < folder->entryCount(); ++entry) {
        // Sorting needs the fields of every entry, so child() is called for each one, not just for
        // those already shown.
        rows.push_back(folder->child(entry));
    }
    const std::vector<int> order = sortedOrder(rows);
    std::vector<int>& newRowOf = newRows[folder];
    newRowOf.assign(order.size(), 0);
    for (size_t row = 0; row < order.size(); ++row) {
        // Turns the order round: order[new] is the old row, newRowOf[old] the new one. Order 2, 0,
        // 1 gives 1, 2, 0, so the entry that was first is now second.
        newRowOf[static_cast<size_t>(order[row])] = static_cast<int>(row);
    }
    // newRowOf is complete by now. The recursion below adds folders to the hash, which may move
    // its values, so the reference must not be used after that.
    folder->reorderEntries(order);
    for (int entry = 0; entry < folder->entryCount(); ++entry) {
        sortEntries(folder->madeChild(entry), newRows);
    }
}

void ListWindowDataSource2::applyRootOrder(const std::vector<int>& order) {
    const Changing changing(m_changing);
    // Has to come before any row moves: views answer it by saving selection and expansion as
    // persistent indexes, which are translated further down.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The new row of each old row, by the row holding them (none for the root rows).
    QHash<const PathListItem*, std::vector<int>> newRows;
    std::vector<int>& rootRows = newRows[nullptr];
    rootRows.assign(order.size(), 0);
    // Each row is moved and told its new place by one of a few threads; the folders listed are noted on the way.
    std::vector<std::unique_ptr<PathListItem>> sorted(m_items.size());
    // One char for each row rather than vector<bool>, whose packed bits could not be written by
    // different threads at neighbouring rows.
    std::vector<char> sortedIsFolder(m_items.size());
    // One list for each slice, so the threads can note folders without a lock.
    std::array<std::vector<PathListItem*>, maxSlices> listed;
    inSlices(order.size(), [&](size_t slice, size_t first, size_t last) {
        for (size_t row = first; row < last; ++row) {
            const auto from = static_cast<size_t>(order[row]);
            // The order names each old row once, so no two threads write the same element here or
            // take the same item from m_items.
            rootRows[from] = static_cast<int>(row);
            // Only the owning pointer moves; the item keeps its address. Internal pointers in
            // indexes stay valid, and just their row numbers need translating.
            sorted[row] = std::move(m_items[from]);
            sortedIsFolder[row] = m_rootIsFolder[from];
            sorted[row]->setPlace(nullptr, static_cast<int>(row));
            if (sorted[row]->isFetched()) {
                listed[slice].push_back(sorted[row].get());
            }
        }
    });
    m_items = std::move(sorted);
    m_rootIsFolder = std::move(sortedIsFolder);
    // The entries of the folders listed follow the same order, at every depth.
    for (const auto& folders : listed) {
        for (PathListItem* folder : folders) {
            sortEntries(folder, newRows);
        }
    }

    // Read only now, so that the indexes the views made in answer to the signal above are
    // included.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& index : persistent) {
        const auto* holder = static_cast<const PathListItem*>(index.internalPointer());
        const auto rows = newRows.constFind(holder);
        // A holder absent from the map is a folder whose entries were not reordered, so its
        // indexes keep their rows.
        const bool known = rows != newRows.cend() && index.row() < static_cast<int>(rows->size());
        moved.append(
            known ? createIndex((*rows)[static_cast<size_t>(index.row())], index.column(), index.internalPointer())
                  : index);
    }
    // Must come before layoutChanged, on which views read their persistent indexes again.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Brings the places remembered by the root items back in line with m_items after a removal. Rows
// above `from` did not move and are left alone.
void ListWindowDataSource2::renumberRoots(int from) {
    for (int row = from; row < rootCount(); ++row) {
        m_items[static_cast<size_t>(row)]->setPlace(nullptr, row);
    }
}

} // namespace tarrowin
