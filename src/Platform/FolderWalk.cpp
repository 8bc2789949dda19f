#include "Platform/FolderWalk.h"

#include "Components/LogBackend.h"
#include "Platform/WalkBoundary.h"
#include "Platform/WorkerGroup.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarrowin {

namespace {

constexpr const char* resourceForkAttribute = "user.com.apple.ResourceFork";

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Linux 6.13 reads an attribute by a folder's descriptor and a name: one call with a one-step lookup. Older
// kernels answer ENOSYS, and the walk falls back to the path.
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
struct AttributeArguments {
    quint64 value = 0;
    quint32 size = 0;
    quint32 flags = 0;
};
std::atomic<bool> haveGetxattrat{true};

ssize_t attributeSizeAt(int folderDescriptor, const char* name) {
    if (!haveGetxattrat.load(std::memory_order_relaxed))
        return -2;
    AttributeArguments arguments;
    const long size = ::syscall(SYS_getxattrat, folderDescriptor, name, AT_SYMLINK_NOFOLLOW, resourceForkAttribute,
                                &arguments, sizeof arguments);
    if (size < 0 && (errno == ENOSYS || errno == EINVAL)) {
        haveGetxattrat = false;
        return -2;
    }
    return size;
}

bool isShortOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// The size of a file's fork, 0 for none; -1 when it could not be read for want of a descriptor, which would
// leave a fork out of the total.
qint64 resourceForkSize(const std::string& folderPath, int folderDescriptor, const char* name) {
    ssize_t size = attributeSizeAt(folderDescriptor, name);
    if (size != -2)
        return size > 0 ? size : 0;
    const size_t length = folderPath.size() + 1 + std::strlen(name);
    if (!folderPath.empty() && length < PATH_MAX) {
        char path[PATH_MAX];
        std::memcpy(path, folderPath.data(), folderPath.size());
        path[folderPath.size()] = '/';
        std::strcpy(path + folderPath.size() + 1, name);
        size = ::lgetxattr(path, resourceForkAttribute, nullptr, 0);
    } else {
        const int descriptor =
            ::openat(folderDescriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0 && isShortOfDescriptors(errno))
            return -1;
        if (descriptor >= 0) {
            size = ::fgetxattr(descriptor, resourceForkAttribute, nullptr, 0);
            ::close(descriptor);
        }
    }
    return size > 0 ? size : 0;
}

// Failures of a folder met on the way that pass it over, as the walk of a folder one may not read must.
bool passesOver(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR || error == ELOOP;
}

class Walker {
public:
    Walker(FolderWalk::Measure measure, bool recursing) : m_measure(measure), m_recursing(recursing) {}

    std::optional<FolderWalk::Totals> run(const QByteArray& folder) {
        const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return fail(folder, errno);
        struct stat status {};
        if (::fstat(descriptor, &status) != 0) {
            const int error = errno;
            ::close(descriptor);
            return fail(folder, error);
        }
        m_boundary.emplace(status);
        // Only an absolute path stays right for the walk: a relative one is taken from the current folder.
        if (folder.startsWith('/'))
            m_path.assign(folder.constData(), static_cast<size_t>(folder.size()));
        m_levels.push_back({descriptor, {}, status.st_dev, status.st_ino, {}, 0});
        m_open = 1;
        bool finished = readLevel(m_levels.back());
        while (finished && !m_levels.empty())
            finished = step();
        for (const Level& level : m_levels) {
            if (level.descriptor >= 0)
                ::close(level.descriptor);
        }
        if (!finished)
            return fail(folder, m_error);
        return m_totals;
    }

private:
    struct Level {
        // Closed (-1) while deeper levels use the budget.
        int descriptor = -1;
        // Relative to the level above.
        std::string name;
        dev_t device = 0;
        ino_t inode = 0;
        std::vector<std::string> subfolders;
        size_t next = 0;
    };

    std::optional<FolderWalk::Totals> fail(const QByteArray& folder, int error) {
        LOG_WARNING("folder walk did not finish. folder=[{}] error={}", QString::fromUtf8(folder),
                    QString::fromLocal8Bit(std::strerror(error)));
        return std::nullopt;
    }

    // Goes one folder deeper, or back up when the deepest level is done. False when the walk cannot go on.
    bool step() {
        Level& top = m_levels.back();
        if (top.next == top.subfolders.size()) {
            // Going up through levels closed for the budget: each is opened again from the one below it, so
            // a deep tree costs one opening per level rather than a walk down from the top for each.
            if (m_levels.size() >= 2 && m_levels[m_levels.size() - 2].descriptor < 0 && top.descriptor >= 0)
                reopenFromBelow(m_levels.size() - 2);
            if (top.descriptor >= 0) {
                ::close(top.descriptor);
                --m_open;
            }
            if (!m_path.empty() && m_levels.size() >= 2)
                m_path.resize(m_path.size() - top.name.size() - 1);
            m_levels.pop_back();
            return true;
        }
        const std::string name = top.subfolders[top.next++];
        if (top.descriptor < 0 && !reopen(m_levels.size() - 1))
            return false;
        makeRoom();
        int descriptor = openFolder(m_levels.back().descriptor, name.c_str());
        if (descriptor < 0 && isShortOfDescriptors(errno)) {
            // Other programs or threads took descriptors: keep nothing open but the folder holding this one.
            closeAllBut(m_levels.size() - 1);
            descriptor = openFolder(m_levels.back().descriptor, name.c_str());
        }
        if (descriptor < 0) {
            m_error = errno;
            return passesOver(m_error);
        }
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || !m_boundary->mayEnter(status)) {
            ::close(descriptor);
            return true;
        }
        ++m_open;
        m_levels.push_back({descriptor, name, status.st_dev, status.st_ino, {}, 0});
        if (!m_path.empty())
            m_path.append(1, '/').append(name);
        return readLevel(m_levels.back());
    }

    static int openFolder(int parent, const char* name) {
        return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }

    // Keeps a descriptor free for the next folder: closes the shallowest open level but the root and the
    // deepest, which the next folder is opened from.
    void makeRoom() {
        for (size_t index = 1; m_open >= FolderWalk::descriptorBudget && index + 1 < m_levels.size(); ++index) {
            if (m_levels[index].descriptor >= 0) {
                ::close(m_levels[index].descriptor);
                m_levels[index].descriptor = -1;
                --m_open;
            }
        }
    }

    void closeAllBut(size_t keep) {
        for (size_t index = 1; index < m_levels.size(); ++index) {
            if (index != keep && m_levels[index].descriptor >= 0) {
                ::close(m_levels[index].descriptor);
                m_levels[index].descriptor = -1;
                --m_open;
            }
        }
    }

    // Opens a closed level again as ".." of the open level below it; when that is not the folder the walk went
    // through, the level stays closed and is opened from above when it is needed.
    void reopenFromBelow(size_t index) {
        const int descriptor = ::openat(m_levels[index + 1].descriptor, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || status.st_dev != m_levels[index].device ||
            status.st_ino != m_levels[index].inode) {
            ::close(descriptor);
            return;
        }
        m_levels[index].descriptor = descriptor;
        ++m_open;
    }

    // Opens a closed level again from the nearest open level above it, name by name, and checks that each
    // folder is still the one the walk went through. The levels opened on the way are closed again.
    bool reopen(size_t index) {
        size_t from = index;
        while (m_levels[from].descriptor < 0)
            --from;
        int current = m_levels[from].descriptor;
        for (size_t level = from + 1; level <= index; ++level) {
            const int descriptor = openFolder(current, m_levels[level].name.c_str());
            const int error = errno;
            if (current != m_levels[from].descriptor) {
                ::close(current);
                --m_open;
            }
            if (descriptor < 0) {
                m_error = error;
                return false;
            }
            ++m_open;
            struct stat status {};
            if (::fstat(descriptor, &status) != 0 || status.st_dev != m_levels[level].device ||
                status.st_ino != m_levels[level].inode) {
                // Moved or replaced while the walk was below it: what is counted would not be this folder.
                ::close(descriptor);
                --m_open;
                m_error = ESTALE;
                return false;
            }
            current = descriptor;
        }
        m_levels[index].descriptor = current;
        return true;
    }

    // Counts the level's entries and keeps the names of the folders to go into. Sizes are read after the
    // listing, on a few threads while the level is open, and counted in the listing's order.
    bool readLevel(Level& level) {
        const bool sizes = m_measure == FolderWalk::Measure::sizes;
        if (sizes) {
            m_entries.clear();
            m_names.clear();
        }
        alignas(struct dirent64) char buffer[32 * 1024];
        for (;;) {
            const ssize_t got = ::getdents64(level.descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                m_error = errno;
                return false;
            }
            if (got == 0)
                break;
            for (ssize_t offset = 0; offset < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + offset);
                offset += entry->d_reclen;
                if (isDotOrDotDot(entry->d_name))
                    continue;
                if (!sizes) {
                    tally(level, entry->d_name, examine(level.descriptor, entry->d_name, entry->d_type));
                    continue;
                }
                m_entries.push_back({m_names.size(), entry->d_type});
                m_names.append(entry->d_name, std::strlen(entry->d_name) + 1);
            }
        }
        return !sizes || examineEntries(level);
    }

    struct Entry {
        // Where the name starts in `m_names`.
        size_t name = 0;
        unsigned char type = DT_UNKNOWN;
    };
    struct Examined {
        // DT_UNKNOWN for an entry gone since the listing or one that could not be measured.
        unsigned char type = DT_UNKNOWN;
        bool linksToFolder = false;
        qint64 size = 0;
        // Why the entry could not be measured, which ends the walk; 0 when it was.
        int error = 0;
    };

    // Reads what the measure needs of one entry; safe on several threads at once, as it changes nothing of
    // the walk's.
    Examined examine(int folder, const char* name, unsigned char type) const {
        Examined examined{type, false, 0};
        if (m_measure == FolderWalk::Measure::sizes || type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return {}; // gone since the listing
            examined.type = S_ISDIR(status.st_mode)   ? DT_DIR
                            : S_ISLNK(status.st_mode) ? DT_LNK
                            : S_ISREG(status.st_mode) ? DT_REG
                                                      : DT_CHR;
            if (m_measure == FolderWalk::Measure::sizes && (examined.type == DT_REG || examined.type == DT_LNK))
                examined.size = status.st_size;
            // Only a regular file can hold a fork.
            if (m_measure == FolderWalk::Measure::sizes && examined.type == DT_REG) {
                const qint64 fork = resourceForkSize(m_path, folder, name);
                if (fork < 0)
                    return {DT_UNKNOWN, false, 0, EMFILE};
                examined.size += fork;
            }
        }
        if (examined.type == DT_LNK) {
            struct stat target {};
            examined.linksToFolder = ::fstatat(folder, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        return examined;
    }

    void tally(Level& level, const char* name, const Examined& examined) {
        if (examined.type == DT_UNKNOWN)
            return;
        m_totals.size += examined.size;
        if (examined.type == DT_DIR) {
            if (m_recursing) {
                ++m_totals.folders;
                level.subfolders.emplace_back(name);
            }
            return;
        }
        if (examined.linksToFolder) {
            if (m_recursing)
                ++m_totals.folders;
            return;
        }
        ++m_totals.files;
    }

    // A status and a fork read per entry are most of a total's time: a level big enough to share is examined
    // on the workers as well, which read only the open level's descriptor and the path of the level.
    bool examineEntries(Level& level) {
        constexpr size_t rangeSize = 32;
        m_examined.resize(m_entries.size());
        const auto work = [this, &level](size_t begin, size_t end) {
            for (size_t index = begin; index < end; ++index) {
                const Entry& entry = m_entries[index];
                m_examined[index] = examine(level.descriptor, m_names.data() + entry.name, entry.type);
            }
        };
        if (m_entries.size() >= 2 * rangeSize && workerCount() > 0) {
            if (!m_workers)
                m_workers = std::make_unique<WorkerGroup>(workerCount());
            m_workers->forEachRange(m_entries.size(), rangeSize, work);
        } else {
            work(0, m_entries.size());
        }
        for (size_t index = 0; index < m_entries.size(); ++index) {
            const char* name = m_names.data() + m_entries[index].name;
            if (m_examined[index].error != 0) {
                // As for a folder: keep nothing open but the level, and try once more.
                closeAllBut(m_levels.size() - 1);
                m_examined[index] = examine(level.descriptor, name, m_entries[index].type);
                if (m_examined[index].error != 0) {
                    m_error = m_examined[index].error;
                    return false;
                }
            }
            tally(level, name, m_examined[index]);
        }
        return true;
    }

    static int workerCount() {
        static const int count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3);
        return count;
    }

    FolderWalk::Measure m_measure;
    bool m_recursing;
    std::optional<WalkBoundary> m_boundary;
    std::vector<Level> m_levels;
    int m_open = 0;
    int m_error = 0;
    // The absolute path of the deepest level, for the calls that only take a path; empty when unknown.
    std::string m_path;
    FolderWalk::Totals m_totals;
    // The current level's entries while their sizes are read; kept from level to level for their storage.
    std::vector<Entry> m_entries;
    std::string m_names;
    std::vector<Examined> m_examined;
    std::unique_ptr<WorkerGroup> m_workers;
};

std::mutex walksMutex;
QHash<QByteArray, std::shared_future<std::optional<qint64>>> walksUnderWay;
std::function<void(const QByteArray&)> walkStartedHook;

} // namespace

std::optional<FolderWalk::Totals> FolderWalk::walk(const QByteArray& folder, Measure measure, bool recursing) {
    Walker walker(measure, recursing);
    return walker.run(folder);
}

std::optional<qint64> FolderWalk::totalSize(const QByteArray& folder) {
    std::promise<std::optional<qint64>> promise;
    std::shared_future<std::optional<qint64>> underWay;
    std::function<void(const QByteArray&)> hook;
    {
        const std::lock_guard lock(walksMutex);
        if (const auto found = walksUnderWay.constFind(folder); found != walksUnderWay.cend()) {
            underWay = *found;
        } else {
            walksUnderWay.insert(folder, promise.get_future().share());
            hook = walkStartedHook;
        }
    }
    if (underWay.valid())
        return underWay.get();
    if (hook)
        hook(folder);
    const std::optional<Totals> totals = walk(folder, Measure::sizes);
    const std::optional<qint64> total = totals ? std::optional(totals->size) : std::nullopt;
    {
        const std::lock_guard lock(walksMutex);
        walksUnderWay.remove(folder);
    }
    promise.set_value(total);
    return total;
}

void FolderWalk::setForksReadByPathForTesting(bool byPath) { haveGetxattrat = !byPath; }

void FolderWalk::setWalkStartedHookForTesting(std::function<void(const QByteArray&)> hook) {
    const std::lock_guard lock(walksMutex);
    walkStartedHook = std::move(hook);
}

} // namespace tarrowin
