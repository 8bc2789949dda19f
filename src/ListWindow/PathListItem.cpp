/*
 * Builds one row from the disk in a single pass and keeps a folder's entries below it in two
 * stages: first paths alone, then a row for an entry when child() is asked for it. Each made row
 * stores its parent and its index, so whatever inserts, removes or reorders entries must set those
 * places again. Entries own their rows, so dropping an entry destroys its row and everything below
 * it.
 */
#include "ListWindow/PathListItem.h"

#include "Components/LogBackend.h"
#include "Components/Logger.h"
#include "Components/Reporting.h"
#include "Platform/DirectoryListing.h"
#include "Platform/Workspace.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Localizable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStyle>

#include <sys/stat.h>

namespace tarrowin {

namespace {

const Logger& dataSourceLogger() {
    static const Logger logger{QStringLiteral("ListWindowDataSource2")};
    return logger;
}

qint64 namesListed(const Path& folder) {
    const auto listing = DirectoryListing::list(folder.url().pathBytes());
    if (const auto* entries = std::get_if<QList<DirectoryEntry>>(&listing)) {
        return entries->size();
    }
    // A folder that cannot be listed counts 0, the same as an empty one.
    return 0;
}

} // namespace

std::unique_ptr<PathListItem> PathListItem::make(const std::optional<Path>& path) {
    VolumeNames volumeNames;
    return make(path, volumeNames);
}

std::unique_ptr<PathListItem> PathListItem::make(const std::optional<Path>& path, VolumeNames& volumeNames) {
    if (!path) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it from here.
    std::unique_ptr<PathListItem> row(new PathListItem(*path));
    row->m_name = path->url().lastComponent();

    // One view serves the dates and the size: making a view reads the item's attributes, its sidecar and its
    // folder's hidden list.
    const auto basic = path->fileSystem().basicAttributes(*path);
    // A failed read still yields a row: its dates stay empty and a file's size becomes -1.
    if (basic) {
        row->m_creationDate = basic->creationDate();
        row->m_lastModifiedDate = basic->lastModifiedDate();
    } else {
        LOG_ERROR("failed to read date information for {}", path->description());
        Reporting::trackEvent(QStringLiteral("Failed to read dates"));
    }

    FileSystem& defaultSystem = FileSystems::defaultSystem();
    const bool isFolder = defaultSystem.isDirectory(*path);
    row->m_isExpandable = isFolder;
    if (!isFolder) {
        row->m_byteCount = basic ? basic->totalSize().actual : -1;
    }

    const FileUrl parentUrl = path->url().deletingLastComponent();
    struct stat status {};
    // lstat does not follow links, so a link is keyed by the device it lies on, not its target's.
    // When the call fails the key is never looked up or stored.
    const bool present = ::lstat(path->url().pathBytes().constData(), &status) == 0;
    const std::pair<FileUrl, dev_t> volumeKey{parentUrl, status.st_dev};
    auto known = present ? volumeNames.constFind(volumeKey) : volumeNames.constEnd();
    if (known == volumeNames.constEnd()) {
        const QString volume = path->fileSystem().volumeName(*path).value_or(
            localized(QStringLiteral("Unknown"), QStringLiteral("FileSystem")));
        // An item that is missing has no volume of its own; its siblings may.
        if (basic && present) {
            known = volumeNames.insert(volumeKey, volume);
        }
        row->m_fullPath = volume + parentUrl.path();
    } else {
        row->m_fullPath = *known + parentUrl.path();
    }

    // This count is taken once and is separate from entryCount(), which stays 0 until setEntries()
    // is called.
    row->m_childCount = isFolder ? namesListed(*path) : 0;
    return row;
}

const QIcon& PathListItem::icon() const {
    // Once set, the icon is kept even when it is null, so the workspace is asked only once per
    // row.
    if (!m_icon) {
        m_icon = Workspace::icon(m_source.toAbsolutePath().url().pathBytes());
        // The workspace finds no icon for a name that is not text or a link to nothing: the row still shows
        // what kind of item it is.
        if (m_icon->isNull() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            m_icon = QApplication::style()->standardIcon(m_isExpandable ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
        }
    }
    return *m_icon;
}

// The returned row stays valid when entries are reordered, since only its owning pointer moves;
// removing or replacing its entry destroys it.
PathListItem* PathListItem::child(int index) {
    if (index < 0 || index >= entryCount()) {
        return nullptr;
    }
    Entry& entry = m_entries[static_cast<size_t>(index)];
    if (!entry.row) {
        QElapsedTimer timer;
        timer.start();
        entry.row = make(entry.path);
        // Rows made later learn their place here, which is why the loops that renumber entries can
        // skip those without a row.
        entry.row->setPlace(this, index);
        const Logger& logger = dataSourceLogger();
        // The level is tested first so that the message is not built for every row when debug
        // logging is off.
        if (logger.handler().logLevel() <= LogLevel::Debug) {
            logger.debug(QStringLiteral("Converting path to list item completed. path=[%1] time=[%2ms]")
                             .arg(entry.path.description())
                             .arg(static_cast<double>(timer.nsecsElapsed()) / 1000000.0));
        }
    }
    return entry.row.get();
}

QList<Path> PathListItem::listEntries() const {
    const auto listing = FileSystems::defaultSystem().contentsOf(m_source);
    if (!listing) {
        dataSourceLogger().warning(
            QStringLiteral("Failed to load contents of directory. item=%1").arg(m_source.description()));
        // Callers get the same empty list for a failure as for an empty folder; only the log tells
        // them apart.
        return {};
    }
    return *listing;
}

void PathListItem::setEntries(const QList<Path>& entries) {
    // Set even for an empty list, so that a folder without entries still counts as listed.
    m_fetched = true;
    m_entries.clear();
    m_entries.reserve(static_cast<size_t>(entries.size()));
    for (const Path& entry : entries) {
        m_entries.push_back(Entry{entry, nullptr});
    }
}

void PathListItem::replaceEntry(int index, std::unique_ptr<PathListItem> row) {
    Entry& entry = m_entries[static_cast<size_t>(index)];
    // The path is copied before the row is moved away below; the assignment to entry.row then
    // destroys the old row with its own entries.
    entry.path = row->source();
    row->setPlace(this, index);
    entry.row = std::move(row);
}

void PathListItem::removeEntries(int first, int last) {
    // Both ends are included, hence the + 1: removing 1 to 2 of five entries leaves three, and the
    // old entry 3 becomes entry 1.
    m_entries.erase(m_entries.begin() + first, m_entries.begin() + last + 1);
    for (int index = first; index < entryCount(); ++index) {
        if (PathListItem* row = madeChild(index)) {
            row->setPlace(this, index);
        }
    }
}

// The order must name every index exactly once: a repeated index would take an entry already moved
// from, and one left out would lose its row. With entries a, b, c, the order {2, 0, 1} gives c, a,
// b.
void PathListItem::reorderEntries(const std::vector<int>& order) {
    std::vector<Entry> reordered;
    reordered.reserve(m_entries.size());
    for (const int from : order) {
        reordered.push_back(std::move(m_entries[static_cast<size_t>(from)]));
    }
    m_entries = std::move(reordered);
    for (int index = 0; index < entryCount(); ++index) {
        if (PathListItem* row = madeChild(index)) {
            row->setPlace(this, index);
        }
    }
}

void PathListItem::clearEntries() {
    m_entries.clear();
    // Clearing the flag as well makes the folder count as not listed, unlike one listed and found
    // empty.
    m_fetched = false;
}

} // namespace tarrowin
