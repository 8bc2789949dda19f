#pragma once

#include "Platform/FileTime.h"
#include "Utilities/Path.h"

#include <QHash>
#include <QList>
#include <QIcon>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace tarrowin {

// One row of a list: what it shows of one item, read once when the row is made. A folder's entries are listed
// when the folder is first expanded, and each entry's row is made when the outline first shows it.
class PathListItem {
public:
    // Volume names by parent folder and the device of the items in it, so that rows made together read the mount
    // table once per folder; an item on another device than its siblings (a mount point) is on a volume of its own.
    using VolumeNames = QHash<std::pair<FileUrl, dev_t>, QString>;

    // No row without a path. Any thread.
    static std::unique_ptr<PathListItem> make(const std::optional<Path>& path);
    static std::unique_ptr<PathListItem> make(const std::optional<Path>& path, VolumeNames& volumeNames);

    PathListItem(const PathListItem&) = delete;
    PathListItem& operator=(const PathListItem&) = delete;

    bool isExpandable() const { return m_isExpandable; }
    const QString& name() const { return m_name; }
    const std::optional<FileTime>& creationDate() const { return m_creationDate; }
    const std::optional<FileTime>& lastModifiedDate() const { return m_lastModifiedDate; }
    // -1 for a folder and for a size that cannot be read.
    qint64 byteCount() const { return m_byteCount; }
    // The volume's name followed directly by the parent folder's path.
    const QString& fullPath() const { return m_fullPath; }
    // The folder's entries when the row was made.
    qint64 childCount() const { return m_childCount; }
    const Path& source() const { return m_source; }
    // The workspace's icon, made the first time it is asked for. GUI thread.
    const QIcon& icon() const;

    // The row holding this one, or nullptr for a root row; and this row's place among its siblings.
    PathListItem* parent() const { return m_parent; }
    int row() const { return m_row; }

    // Whether the folder's entries were listed.
    bool isFetched() const { return m_fetched; }
    // The entries listed, each with its row once made.
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    const Path& entryPath(int index) const { return m_entries[static_cast<size_t>(index)].path; }
    PathListItem* madeChild(int index) const { return m_entries[static_cast<size_t>(index)].row.get(); }
    // The entry's row, made now when it was not. GUI thread.
    PathListItem* child(int index);

    // The folder's entries as it lists them now; empty, with a warning, when it cannot be listed.
    QList<Path> listEntries() const;
    // Keeps the listed entries, their rows not made yet; the folder counts as listed from now on.
    void setEntries(const QList<Path>& entries);
    // Puts a row in place of an entry (a rename); the entry's path becomes the row's.
    void replaceEntry(int index, std::unique_ptr<PathListItem> row);
    // Sets the entry's path when its row was not made yet.
    void renameEntry(int index, const Path& path) { m_entries[static_cast<size_t>(index)].path = path; }
    // Forgets the entries from first to last; the entries after them move up.
    void removeEntries(int first, int last);
    // Puts the entries in a new order: the entry at `order[i]` becomes entry i.
    void reorderEntries(const std::vector<int>& order);
    // Forgets the listed entries.
    void clearEntries();

    void setPlace(PathListItem* parent, int row) {
        m_parent = parent;
        m_row = row;
    }

private:
    explicit PathListItem(Path source) : m_source(std::move(source)) {}

    struct Entry {
        Path path;
        std::unique_ptr<PathListItem> row;
    };

    bool m_isExpandable = false;
    QString m_name;
    std::optional<FileTime> m_creationDate;
    std::optional<FileTime> m_lastModifiedDate;
    qint64 m_byteCount = -1;
    QString m_fullPath;
    qint64 m_childCount = 0;
    Path m_source;
    mutable std::optional<QIcon> m_icon;

    PathListItem* m_parent = nullptr;
    int m_row = 0;
    bool m_fetched = false;
    std::vector<Entry> m_entries;
};

} // namespace tarrowin
