/*
 * Turns the Find window's state into running walks. The location gives the root folders and the
 * criteria give one predicate; each root gets its own walk, and the walks of a search share the
 * cancellation, the sink, the mount boundary and a group that tells when the last has ended. The
 * mount table is read once per search through a replaceable reader behind a mutex, and that one
 * reading serves both the boundary and the log.
 */
#include "FindWindow/ExecuteSearch.h"

#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/Search/NaiveSearch.h"
#include "FindWindow/Search/SearchBoundary.h"
#include "FindWindow/Search/SearchGroup.h"
#include "FindWindow/Search/SearchQueue.h"
#include "FindWindow/StoreSearchSink.h"
#include "Utilities/FileSystems.h"

#include <QDir>
#include <QThreadPool>

#include <mutex>

namespace tarrowin {

namespace {

std::mutex& mountTableMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<QList<Mount>()>& mountTableReader() {
    static std::function<QList<Mount>()> read = &MountTable::read;
    return read;
}

QList<Mount> readMountTable() {
    const std::lock_guard lock(mountTableMutex());
    return mountTableReader()();
}

// Matches whole path components: /Volumes/A holds /Volumes/A/x but not /Volumes/AB, since the byte
// after the folder must be a slash. The root is a case of its own because it already ends in that
// slash.
bool isUnder(const QByteArray& path, const QByteArray& folder) {
    if (folder == "/")
        return path.startsWith('/');
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

} // namespace

void ExecuteSearch::setMountTableForTesting(std::function<QList<Mount>()> read) {
    const std::lock_guard lock(mountTableMutex());
    // An empty function puts the real reader back.
    mountTableReader() = read ? std::move(read) : std::function<QList<Mount>()>(&MountTable::read);
}

std::vector<Path> ExecuteSearch::roots(const SearchLocation& location) {
    std::vector<Path> roots;
    switch (location.kind()) {
    case SearchLocation::Kind::local:
        for (const Volume& volume : FileSystems::mountedVolumes()) {
            if (volume.isLocal)
                roots.push_back(volume.mountLocation);
        }
        break;
    case SearchLocation::Kind::root:
        roots.push_back(FileSystems::rootVolume().mountLocation);
        break;
    case SearchLocation::Kind::home:
        roots.emplace_back(FileSystems::defaultSystem(), FileUrl::fromPath(QDir::homePath()));
        break;
    case SearchLocation::Kind::other:
        roots = location.included();
        break;
    }
    return roots;
}

QString ExecuteSearch::fileSystemType(const QList<Mount>& mounts, const QByteArray& path) {
    const Mount* holder = nullptr;
    for (const Mount& mount : mounts) {
        // The kernel lists mounts in order, so the last of the longest mount points is the one on top.
        if (isUnder(path, mount.mountPoint) && (!holder || mount.mountPoint.size() >= holder->mountPoint.size()))
            holder = &mount;
    }
    if (!holder)
        return {};
    // At most 15 bytes are kept and NULs are dropped; one byte above 0x7f turns the whole name
    // into "unknown", so the Latin-1 conversion only meets ASCII.
    QByteArray name = holder->fileSystemType.left(15);
    name.replace('\0', QByteArray());
    for (const char c : name) {
        if (static_cast<unsigned char>(c) > 0x7f)
            return QStringLiteral("unknown");
    }
    return QString::fromLatin1(name);
}

void ExecuteSearch::execute(const FindWindowState& state, const std::shared_ptr<FindWindowStore>& core) const {
    // Returns before SearchStarted is sent, so a refused search leaves no trace in the state.
    if (state.invalidNamePattern) {
        log.info(QStringLiteral("search not started: the name pattern does not compile. reason=") +
                 *state.invalidNamePattern);
        return;
    }
    const std::vector<Path> searchRoots = roots(state.location);
    const Predicate<SearchItem> predicate = state.criteria.asPredicate();
    auto group = std::make_shared<SearchGroup>();
    const ActiveSearch search;
    const QList<Mount> mounts = readMountTable();
    auto boundary = std::make_shared<SearchBoundary>(mounts);

    // The state runs before any batch or the completion can arrive.
    core->send(SearchStarted(search, state.criteria));
    const auto sink = std::make_shared<StoreSearchSink>(core);

    for (const Path& root : searchRoots) {
        log.debug(QStringLiteral("attempting search on path. path=") + root.description() +
                  QStringLiteral(" fileSystem=") + fileSystemType(mounts, root.url().pathBytes()));
        auto walk =
            std::make_shared<NaiveSearch>(root, predicate, group, search.cancellation, sink, boundary, search.identity);
        // Entered before the task is queued, not inside it: otherwise the notification below could
        // find the group empty while walks still wait for a thread.
        group->enter();
        SearchQueue::walks().start([walk, criteria = state.criteria, group] {
            walk->run(criteria);
            group->leave();
        });
    }
    // Copies the log and the identity, because the walks can outlast this object.
    group->notify([log = log, sink, identity = search.identity] {
        log.debug(QStringLiteral("finished search"));
        sink->ended(identity);
    });
}

} // namespace tarrowin
