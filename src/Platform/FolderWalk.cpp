#include "Platform/FolderWalk.h"

#include "Platform/WalkBoundary.h"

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
    explicit Walker(const struct stat& start) : m_boundary(start) {}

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
            else if (S_ISDIR(status.st_mode) && m_boundary.mayEnter(status))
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

private:
    WalkBoundary m_boundary;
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
    Walker walker(status);
    walker.walk(descriptor);
    return walker.total;
}

} // namespace tarrowin
