#include "Platform/DirectoryListing.h"

#include <QString>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tarrowin {

std::variant<QList<DirectoryEntry>, FileSystemError> DirectoryListing::list(const QByteArray& folder)
{
    DIR* directory = ::opendir(folder.constData());
    if (directory == nullptr)
        return FileSystemError::fromErrno(errno, QString::fromUtf8(folder));
    QList<DirectoryEntry> entries;
    const int folderDescriptor = ::dirfd(directory);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            const int error = errno;
            ::closedir(directory);
            if (error != 0)
                return FileSystemError::fromErrno(error, QString::fromUtf8(folder));
            return entries;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isDirectory = ::fstatat(folderDescriptor, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        entries.append({name, isDirectory});
    }
}

} // namespace tarrowin
