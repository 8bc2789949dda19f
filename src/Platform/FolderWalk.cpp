#include "Platform/FolderWalk.h"

#include "Platform/FolderIdentity.h"
#include "Platform/MountTable.h"

#include <QHash>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tarrowin {

namespace {

class Walker {
public:
    explicit Walker(dev_t startDevice) : m_startDevice(startDevice) { m_allowedDevices.insert(startDevice); }

    qint64 total = 0;

    // Takes ownership of the descriptor.
    void walk(int folderDescriptor)
    {
        DIR* directory = ::fdopendir(folderDescriptor);
        if (directory == nullptr) {
            ::close(folderDescriptor);
            return;
        }
        const int descriptor = ::dirfd(directory);
        std::vector<std::string> subfolders;
        while (const dirent* entry = ::readdir(directory)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            struct stat status {};
            if (::fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
                total += status.st_size;
            else if (S_ISDIR(status.st_mode) && mayEnter(status))
                subfolders.emplace_back(name);
        }
        // One descriptor open for each level of depth, not for each folder met.
        for (const std::string& name : subfolders) {
            const int child = ::openat(descriptor, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                walk(child);
        }
        ::closedir(directory);
    }

    bool markVisited(const struct stat& status) { return visit({status.st_dev, status.st_ino}); }

private:
    bool visit(FolderIdentity identity)
    {
        if (m_visited.contains(identity))
            return false;
        m_visited.insert(identity);
        return true;
    }

    bool mayEnter(const struct stat& status)
    {
        if (status.st_dev != m_startDevice && !m_allowedDevices.contains(status.st_dev)) {
            if (m_refusedDevices.contains(status.st_dev))
                return false;
            if (!isOrdinaryDevice(status.st_dev)) {
                m_refusedDevices.insert(status.st_dev);
                return false;
            }
            m_allowedDevices.insert(status.st_dev);
        }
        return visit({status.st_dev, status.st_ino});
    }

    bool isOrdinaryDevice(dev_t device)
    {
        if (!m_mountsRead) {
            m_mounts = MountTable::read();
            m_mountsRead = true;
        }
        for (const Mount& mount : m_mounts) {
            if (mount.device == device)
                return !MountTable::isPseudoFileSystem(mount.fileSystemType) &&
                       !MountTable::isNetworkFileSystem(mount.fileSystemType);
        }
        return true;
    }

    dev_t m_startDevice;
    QSet<FolderIdentity> m_visited;
    QSet<dev_t> m_allowedDevices;
    QSet<dev_t> m_refusedDevices;
    QList<Mount> m_mounts;
    bool m_mountsRead = false;
};

} // namespace

qint64 FolderWalk::totalSize(const QByteArray& folder)
{
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        return 0;
    }
    Walker walker(status.st_dev);
    walker.markVisited(status);
    walker.walk(descriptor);
    return walker.total;
}

} // namespace tarrowin
