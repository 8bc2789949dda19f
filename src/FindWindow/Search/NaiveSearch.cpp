#include "FindWindow/Search/NaiveSearch.h"

#include "FindWindow/Search/SearchBoundary.h"
#include "FindWindow/Search/SearchGroup.h"
#include "FindWindow/Search/SearchQueue.h"
#include "Utilities/FileSystems.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarrowin {

namespace {

// The kernel's record of one entry, as getdents64 fills the buffer.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Folders keep their descriptor open for their subfolders to be opened relative to them; past this many open
// at once, subfolders are opened by their path instead.
constexpr int descriptorBudget = 256;

QString textOf(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

class NaiveSearch::Descriptor {
public:
    Descriptor(int descriptor, std::atomic<int>& open) : m_descriptor(descriptor), m_open(open) { m_open.fetch_add(1); }
    ~Descriptor() {
        ::close(m_descriptor);
        m_open.fetch_sub(1);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
    std::atomic<int>& m_open;
};

struct NaiveSearch::Listing {
    enum class Outcome { listed, skipped, failed };
    Outcome outcome = Outcome::skipped;
    int error = 0;
    std::vector<Path> matches;
    std::vector<std::shared_ptr<Folder>> subfolders;
};

// A folder on the walk's stack. Whoever claims it first (the walk, or a reader ahead of it) lists it.
struct NaiveSearch::Folder {
    QByteArray path; // without a trailing "/", except the root folder "/"
    FileUrl url;
    // The open folder holding this one, or null when it is opened by its path.
    std::shared_ptr<Descriptor> parent;
    QByteArray name;
    bool isRoot = false;
    // What the parent's listing told of the folder, for its own attributes once it is opened.
    bool listedHidden = false;
    bool hasSidecar = false;

    std::atomic<bool> claimed{false};
    std::atomic<bool> queued{false};
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    Listing listing;

    void finish() {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        ready.notify_all();
    }
};

NaiveSearch::NaiveSearch(Path searchRoot, Predicate<SearchItem> predicate, std::shared_ptr<SearchGroup> searchGroup,
                         CancellationToken token, std::shared_ptr<SearchSink> searchSink,
                         std::shared_ptr<SearchBoundary> boundary, quint64 search)
    : log(QStringLiteral("NaiveSearch")),
      root(std::move(searchRoot)),
      filter(std::move(predicate)),
      group(std::move(searchGroup)),
      cancellation(std::move(token)),
      sink(std::move(searchSink)),
      m_boundary(std::move(boundary)),
      m_search(search) {}

NaiveSearch::~NaiveSearch() = default;

void NaiveSearch::run(const SearchDescriptor& criteria) {
    log.debug(QStringLiteral("starting search of root: ") + root.description());
    invisibilityCriteria = criteria.invisible;
    includePackageContents = criteria.includePackageContents;
    doSearch();
}

void NaiveSearch::doSearch() {
    auto start = std::make_shared<Folder>();
    start->path = root.url().pathBytes();
    start->url = root.url();
    start->isRoot = true;
    std::vector<std::shared_ptr<Folder>> stack{start};
    // The first matches go at once, so the window shows them while the walk goes on.
    m_lastSent = Clock::time_point();
    // The texts of trace lines cost more than a folder's listing.
    const bool tracing = log.handler().logLevel() <= LogLevel::Trace;
    while (!stack.empty()) {
        const std::shared_ptr<Folder> folder = std::move(stack.back());
        stack.pop_back();
        if (tracing)
            log.trace(QStringLiteral("current directory: ") + folder->url.toString());
        Listing& listing = listingOf(*folder);
        report(*folder, listing);
        if (!m_pending.empty() &&
            (m_pending.size() >= mergedBatchSize || Clock::now() - m_lastSent >= mergedBatchInterval))
            sendPending();
        const size_t pushed = stack.size();
        stack.insert(stack.end(), listing.subfolders.begin(), listing.subfolders.end());
        if (stack.empty() || cancellation.isCancellationRequested())
            break;
        // Only what was just pushed: every folder below it on the stack went to the readers when it was pushed.
        // The top of the stack goes last, so the readers, taking the last queued first, read it first.
        readAhead(stack.begin() + static_cast<std::ptrdiff_t>(pushed), stack.end(), false);
    }
    sendPending();
}

NaiveSearch::Listing& NaiveSearch::listingOf(Folder& folder) {
    if (folder.queued.load())
        m_ahead.fetch_sub(1);
    if (!folder.claimed.exchange(true)) {
        list(folder);
        folder.finish();
    } else {
        std::unique_lock lock(folder.mutex);
        folder.ready.wait(lock, [&folder] { return folder.done; });
    }

    return folder.listing;
}

bool NaiveSearch::claimForReading(const std::shared_ptr<Folder>& folder, bool withinBudget) {
    // The folders at the top of the walk's stack are needed next and always go to the readers; only the
    // readers' own descent is held to the budget.
    // Looked at before it is changed: the walk asks this of the same folders time and again, and a write would
    // take the folder's memory from the reader listing it.
    if (folder->claimed.load(std::memory_order_relaxed) || folder->queued.load(std::memory_order_relaxed) ||
        (withinBudget && m_ahead.load(std::memory_order_relaxed) >= readAheadBudget) || folder->queued.exchange(true))
        return false;
    m_ahead.fetch_add(1);
    return true;
}

void NaiveSearch::readAhead(FolderIterator begin, FolderIterator end, bool withinBudget) {
    // One hold of the readers' lock for all of them: the walk and every reader queue folders all the time.
    std::vector<std::function<void()>> work;
    for (auto folder = begin; folder != end; ++folder) {
        if (claimForReading(*folder, withinBudget))
            work.emplace_back([self = shared_from_this(), next = *folder] { self->readBelow(next); });
    }
    SearchQueue::readers().start(std::move(work));
}

void NaiveSearch::readBelow(std::shared_ptr<Folder> folder) {
    while (folder) {
        if (cancellation.isCancellationRequested() || folder->claimed.exchange(true))
            return;
        list(*folder);
        folder->finish();
        // The readers go on below what they read, so the walk finds whole subtrees listed while it sends the
        // batches in its own order: the subfolder the walk takes first is read next on this thread, and the
        // others are queued, the one the walk takes soonest last.
        const auto& subfolders = folder->listing.subfolders;
        std::shared_ptr<Folder> next;
        if (!subfolders.empty() && claimForReading(subfolders.back(), true))
            next = subfolders.back();
        if (subfolders.size() > 1)
            readAhead(subfolders.begin(), subfolders.end() - 1, true);
        folder = std::move(next);
    }
}

void NaiveSearch::sendPending() {
    m_lastSent = Clock::now();
    // A batch of a search that was ended meanwhile could reach a search started after it.
    if (m_pending.empty() || cancellation.isCancellationRequested())
        return;
    sink->found(std::move(m_pending), m_search);
    m_pending.clear();
}

void NaiveSearch::report(const Folder& folder, Listing& listing) {
    if (listing.outcome == Listing::Outcome::failed) {
        if (listing.error == EACCES || listing.error == EPERM) {
            log.debug(QStringLiteral("can't read directory, no permissions. directory=") + folder.url.toString());
        } else {
            log.error(QStringLiteral("failed to get contents of directory. directory=") + folder.url.toString() +
                      QStringLiteral(" error=") + QString::fromLocal8Bit(std::strerror(listing.error)));
        }
        return;
    }
    // A batch of a search that was ended meanwhile could reach a search started after it.
    if (listing.matches.empty() || cancellation.isCancellationRequested())
        return;
    if (log.handler().logLevel() <= LogLevel::Debug) {
        log.debug(QStringLiteral("found matches. parent=") + folder.url.toString() + QStringLiteral(" count=") +
                  QString::number(listing.matches.size()));
    }
    // The walk is done with the folder's matches once they are taken.
    if (m_pending.empty())
        m_pending = std::move(listing.matches);
    else
        m_pending.insert(m_pending.end(), std::make_move_iterator(listing.matches.begin()),
                         std::make_move_iterator(listing.matches.end()));
}

void NaiveSearch::list(Folder& folder) const {
    Listing& listing = folder.listing;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.isRoot ? 0 : O_NOFOLLOW);
    int opened = -1;
    if (folder.parent) {
        opened = ::openat(folder.parent->get(), folder.name.constData(), flags);
    } else {
        opened = ::open(folder.path.constData(), flags);
    }
    const int openError = errno;
    folder.parent.reset();
    // Whether to go in is decided on the open folder, whose attributes it reads without a lookup of its path;
    // one that cannot be opened is asked by its path, so a folder the walk would not enter is not reported.
    const auto mayRecurse = [this, &folder](int descriptor) {
        return folder.isRoot || shouldRecurse(SearchItem(SearchItem::Opened{descriptor, folder.path,
                                                                            folder.listedHidden, folder.hasSidecar}));
    };
    if (opened < 0) {
        if (mayRecurse(-1)) {
            listing.outcome = Listing::Outcome::failed;
            listing.error = openError;
        }
        return;
    }
    auto descriptor = std::make_shared<Descriptor>(opened, m_openDescriptors);
    struct stat status {};
    if (::fstat(opened, &status) != 0) {
        listing.outcome = Listing::Outcome::failed;
        listing.error = errno;
        return;
    }
    if (!mayRecurse(opened))
        return;
    const dev_t rootDevice = folder.isRoot ? status.st_dev : m_rootDevice;
    if (folder.isRoot)
        m_rootDevice = status.st_dev;
    if (!m_boundary->mayEnter(FolderIdentity{status.st_dev, status.st_ino}, rootDevice))
        return;
    readEntries(folder, descriptor, listing);
}

// Reads the whole folder before testing an entry, so the names of the sidecars are known first. Gives the
// bytes read; the buffer only grows, and is never cleared, which would cost more than the reading.
std::optional<size_t> NaiveSearch::readAll(int descriptor, std::vector<char>& entries, Listing& listing) const {
    constexpr size_t chunk = 64 * 1024;
    size_t used = 0;
    for (;;) {
        if (entries.size() < used + chunk)
            entries.resize(std::max(used + chunk, entries.size() * 2));
        const long got = ::syscall(SYS_getdents64, descriptor, entries.data() + used, entries.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            listing = Listing{Listing::Outcome::failed, errno, {}, {}};
            return std::nullopt;
        }
        if (got == 0)
            return used;
        used += static_cast<size_t>(got);
    }
}

void NaiveSearch::readEntries(Folder& folder, const std::shared_ptr<Descriptor>& descriptor, Listing& listing) const {
    thread_local std::vector<char> buffer;
    std::vector<char>& entries = buffer;
    const std::optional<size_t> used = readAll(descriptor->get(), entries, listing);
    if (!used)
        return;
    const auto forEachEntry = [&entries, size = *used](auto&& visit) {
        for (size_t offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(entries.data() + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            if (!visit(entry, std::string_view(name, std::strlen(name))))
                return;
        }
    };
    QSet<QByteArray> sidecars;
    forEachEntry([&sidecars](const LinuxDirent64*, std::string_view name) {
        if (name.size() > 2 && name[0] == '.' && name[1] == '_')
            sidecars.insert(QByteArray(name.data() + 2, static_cast<qsizetype>(name.size() - 2)));
        return true;
    });
    SearchItem::Folder listed(descriptor->get(), folder.path);
    listed.setSidecarNames(sidecars);
    const QByteArray prefix = folder.path == "/" ? folder.path : folder.path + '/';
    FileSystem& fileSystem = FileSystems::defaultSystem();
    // Subfolders open relative to this folder while descriptors last.
    const bool keepDescriptor = m_openDescriptors.load() <= descriptorBudget;
    bool cancelled = false;
    forEachEntry([&](const LinuxDirent64* entry, std::string_view nameView) {
        // A folder of many names whose pattern runs into its time limit keeps a walk busy for minutes:
        // Stop must not wait for the folder's end. What the folder found so far is never sent.
        if (cancellation.isCancellationRequested()) {
            cancelled = true;
            return false;
        }
        const char* name = entry->d_name;
        const SearchItem item(listed, nameView, entry->d_type);
        // Hidden entries are not listed at all when only visible items are wanted.
        if (invisibilityCriteria == false && item.isHidden())
            return true;
        const QByteArray nameBytes = QByteArray::fromRawData(name, static_cast<qsizetype>(nameView.size()));
        const std::optional<bool> isDirectory = item.isDirectory();
        if (filter.test(item)) {
            bool urlIsFolder = isDirectory == true;
            if (item.isSymbolicLink() == true) {
                struct stat target {};
                urlIsFolder = ::fstatat(descriptor->get(), name, &target, 0) == 0 && S_ISDIR(target.st_mode);
            }
            if (const auto url = folder.url.appending(nameBytes, urlIsFolder))
                listing.matches.emplace_back(fileSystem, *url);
        }
        if (!isDirectory) {
            (void)shouldRecurse(item); // says why the entry is passed over
            return true;
        }
        if (!*isDirectory)
            return true;
        auto subfolder = std::make_shared<Folder>();
        subfolder->path = prefix + nameBytes;
        if (m_boundary->isRefusedMountPoint(subfolder->path))
            return true;
        subfolder->url = *folder.url.appending(nameBytes, true);
        subfolder->name = QByteArray(name, static_cast<qsizetype>(nameView.size()));
        // The parent's ".hidden" is read only when visibility decides where the walk goes.
        subfolder->listedHidden = invisibilityCriteria.has_value() && listed.lists(nameView);
        subfolder->hasSidecar = listed.hasSidecar(nameView) == true;
        if (keepDescriptor)
            subfolder->parent = descriptor;
        listing.subfolders.push_back(std::move(subfolder));
        return true;
    });
    if (cancelled) {
        listing = Listing{Listing::Outcome::listed, 0, {}, {}};
        return;
    }
    listing.outcome = Listing::Outcome::listed;
}

bool NaiveSearch::shouldRecurse(const SearchItem& item) const {
    const std::optional<bool> isDirectory = item.isDirectory();
    if (!isDirectory) {
        // The entry vanished or cannot be examined: only it is passed over.
        log.error(QStringLiteral("failed to evaluate item for recursion. defaulting to false. item=") +
                  FileUrl::fromBytesExactly(item.path()).toString() + QStringLiteral(" error=") +
                  QString::fromLocal8Bit(std::strerror(ENOENT)));
        return false;
    }
    // In the order item types are told apart: aliases and links, then packages, then folders.
    if (!*isDirectory || item.isAliasFile())
        return false;
    if (!includePackageContents && item.isPackage())
        return false;
    const bool hidden = invisibilityCriteria.has_value() && item.isHidden();
    if (invisibilityCriteria && *invisibilityCriteria != hidden)
        return false;
    if (log.handler().logLevel() > LogLevel::Trace)
        return true;
    log.trace(QStringLiteral("recursing into directory based on visibility. item=") +
              FileUrl::fromBytesExactly(item.path() + '/').toString() + QStringLiteral(" isHidden=") + textOf(hidden) +
              QStringLiteral(" visibiltyCriteria=") +
              (invisibilityCriteria ? textOf(*invisibilityCriteria) : QStringLiteral("nil")));
    return true;
}

} // namespace tarrowin
