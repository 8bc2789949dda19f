#include "FindWindow/NaiveSearch.h"

#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/SearchBoundary.h"
#include "FindWindow/SearchGroup.h"
#include "FindWindow/SearchQueue.h"
#include "Utilities/FileSystems.h"

#include <QThreadPool>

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

constexpr size_t listingBufferSize = 128 * 1024;
// Folders keep their descriptor open for their subfolders to be opened relative to them; past this many open
// at once, subfolders are opened by their path instead.
constexpr int descriptorBudget = 256;

QString textOf(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

class NaiveSearch::Descriptor {
public:
    Descriptor(int descriptor, std::atomic<int>& open) : m_descriptor(descriptor), m_open(open) { m_open.fetch_add(1); }
    ~Descriptor()
    {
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

    std::atomic<bool> claimed{false};
    std::atomic<bool> queued{false};
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    Listing listing;

    void finish()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        ready.notify_all();
    }
};

NaiveSearch::NaiveSearch(Path searchRoot, Predicate<SearchItem> predicate, std::shared_ptr<SearchGroup> searchGroup,
                         CancellationToken token, std::shared_ptr<FindWindowStore> store,
                         std::shared_ptr<SearchBoundary> boundary, quint64 search)
    : log(QStringLiteral("NaiveSearch")), root(std::move(searchRoot)), filter(std::move(predicate)),
      group(std::move(searchGroup)), cancellation(std::move(token)), core(std::move(store)),
      m_boundary(std::move(boundary)), m_search(search)
{
}

NaiveSearch::~NaiveSearch() = default;

void NaiveSearch::run(const SearchDescriptor& criteria)
{
    log.debug(QStringLiteral("starting search of root: ") + root.description());
    invisibilityCriteria = criteria.invisible;
    includePackageContents = criteria.includePackageContents;
    doSearch();
}

void NaiveSearch::doSearch()
{
    auto start = std::make_shared<Folder>();
    start->path = root.url().pathBytes();
    start->url = root.url();
    start->isRoot = true;
    std::vector<std::shared_ptr<Folder>> stack{start};
    while (!stack.empty()) {
        const std::shared_ptr<Folder> folder = std::move(stack.back());
        stack.pop_back();
        log.trace(QStringLiteral("current directory: ") + folder->url.toString());
        Listing& listing = listingOf(*folder);
        report(*folder, listing);
        stack.insert(stack.end(), listing.subfolders.begin(), listing.subfolders.end());
        if (stack.empty() || cancellation.isCancellationRequested())
            break;
        readAheadOf(stack);
    }
}

NaiveSearch::Listing& NaiveSearch::listingOf(Folder& folder)
{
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

void NaiveSearch::readAheadOf(const std::vector<std::shared_ptr<Folder>>& stack)
{
    const size_t first = stack.size() > size_t(readAheadDepth) ? stack.size() - size_t(readAheadDepth) : 0;
    for (size_t index = stack.size(); index-- > first;)
        readAhead(stack[index]);
}

void NaiveSearch::readAhead(const std::shared_ptr<Folder>& folder)
{
    if (folder->claimed.load() || m_ahead.load() >= readAheadBudget || folder->queued.exchange(true))
        return;
    m_ahead.fetch_add(1);
    SearchQueue::readers().start([self = shared_from_this(), folder] {
        if (self->cancellation.isCancellationRequested() || folder->claimed.exchange(true))
            return;
        self->list(*folder);
        folder->finish();
        // The readers go on below what they read, the subfolder the walk takes first first, so the walk finds
        // whole subtrees listed while it sends the batches in its own order.
        const auto& subfolders = folder->listing.subfolders;
        for (auto next = subfolders.rbegin(); next != subfolders.rend(); ++next)
            self->readAhead(*next);
    });
}

void NaiveSearch::report(const Folder& folder, Listing& listing) const
{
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
    log.debug(QStringLiteral("found matches. parent=") + folder.url.toString() + QStringLiteral(" count=") +
              QString::number(listing.matches.size()));
    // The walk is done with the folder's matches once they are sent.
    core->send(SearchResultsUpdated(std::move(listing.matches), false, m_search));
}

void NaiveSearch::list(Folder& folder) const
{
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
    if (opened < 0) {
        listing.outcome = Listing::Outcome::failed;
        listing.error = openError;
        return;
    }
    auto descriptor = std::make_shared<Descriptor>(opened, m_openDescriptors);
    struct stat status {};
    if (::fstat(opened, &status) != 0) {
        listing.outcome = Listing::Outcome::failed;
        listing.error = errno;
        return;
    }
    const dev_t rootDevice = folder.isRoot ? status.st_dev : m_rootDevice;
    if (folder.isRoot)
        m_rootDevice = status.st_dev;
    if (!m_boundary->mayEnter(FolderIdentity{status.st_dev, status.st_ino}, rootDevice))
        return;
    readEntries(folder, descriptor, listing);
}

void NaiveSearch::readEntries(Folder& folder, const std::shared_ptr<Descriptor>& descriptor, Listing& listing) const
{
    thread_local std::vector<char> buffer(listingBufferSize);
    const SearchItem::Folder listed(descriptor->get(), folder.path);
    const QByteArray prefix = folder.path == "/" ? folder.path : folder.path + '/';
    FileSystem& fileSystem = FileSystems::defaultSystem();
    // Subfolders open relative to this folder while descriptors last.
    const bool keepDescriptor = m_openDescriptors.load() <= descriptorBudget;
    for (;;) {
        const long got = ::syscall(SYS_getdents64, descriptor->get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            listing = Listing{Listing::Outcome::failed, errno, {}, {}};
            return;
        }
        if (got == 0)
            break;
        for (long offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer.data() + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            // A folder of many names whose pattern runs into its time limit keeps a walk busy for minutes:
            // Stop must not wait for the folder's end. What the folder found so far is never sent.
            if (cancellation.isCancellationRequested()) {
                listing = Listing{Listing::Outcome::listed, 0, {}, {}};
                return;
            }
            const std::string_view nameView(name, std::strlen(name));
            const SearchItem item(listed, nameView, entry->d_type);
            // Hidden entries are not listed at all when only visible items are wanted.
            if (invisibilityCriteria == false && item.isHidden())
                continue;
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
            if (isDirectory != true && isDirectory.has_value())
                continue;
            if (!shouldRecurse(item))
                continue;
            auto subfolder = std::make_shared<Folder>();
            subfolder->path = prefix + nameBytes;
            if (m_boundary->isRefusedMountPoint(subfolder->path))
                continue;
            subfolder->url = *folder.url.appending(nameBytes, true);
            subfolder->name = QByteArray(name, static_cast<qsizetype>(nameView.size()));
            if (keepDescriptor)
                subfolder->parent = descriptor;
            listing.subfolders.push_back(std::move(subfolder));
        }
    }
    listing.outcome = Listing::Outcome::listed;
}

bool NaiveSearch::shouldRecurse(const SearchItem& item) const
{
    const std::optional<bool> isDirectory = item.isDirectory();
    if (!isDirectory) {
        // The entry vanished or cannot be examined: only it is passed over.
        log.error(QStringLiteral("failed to evaluate item for recursion. defaulting to false. item=") +
                  FileUrl::fromBytesExactly(item.path()).toString() + QStringLiteral(" error=") + QString::fromLocal8Bit(std::strerror(ENOENT)));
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
    log.trace(QStringLiteral("recursing into directory based on visibility. item=") +
              FileUrl::fromBytesExactly(item.path() + '/').toString() +
              QStringLiteral(" isHidden=") + textOf(hidden) + QStringLiteral(" visibiltyCriteria=") +
              (invisibilityCriteria ? textOf(*invisibilityCriteria) : QStringLiteral("nil")));
    return true;
}

} // namespace tarrowin
