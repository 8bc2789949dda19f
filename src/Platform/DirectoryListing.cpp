/*
 * Both listings open a directory stream and hand it to one shared loop, which passes each name to
 * a callback and closes the stream before returning. One starts from a path and also works out
 * which entries are folders; the other starts from an open descriptor and gathers names only. An
 * error midway discards what was gathered, so the caller gets a full list or an error.
 */
#include "Platform/DirectoryListing.h"

#include <QString>

#include <cerrno>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

// Reads every entry but "." and ".." and closes the listing; the error when reading stopped early.
template <class Take> std::optional<FileSystemError> readEntries(DIR* directory, const QByteArray& path, Take take) {
    for (;;) {
        // readdir returns null both at the end and on failure, and leaves errno alone at the end,
        // so only clearing it before each call tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            // Saved before closedir, which may change errno.
            const int error = errno;
            ::closedir(directory);
            if (error != 0)
                return FileSystemError::fromErrno(error, QString::fromUtf8(path));
            return std::nullopt;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            take(*entry, name);
    }
}

} // namespace

std::variant<QList<DirectoryEntry>, FileSystemError> DirectoryListing::list(const QByteArray& folder) {
    DIR* directory = ::opendir(folder.constData());
    if (directory == nullptr)
        return FileSystemError::fromErrno(errno, QString::fromUtf8(folder));
    QList<DirectoryEntry> entries;
    const int folderDescriptor = ::dirfd(directory);
    auto failure = readEntries(directory, folder, [&](const dirent& entry, const QByteArray& name) {
        bool isDirectory = entry.d_type == DT_DIR;
        // The entry alone can't settle these types: a link needs its target looked up, and some
        // file systems report no type. A broken link fails the lookup and counts as no folder.
        if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
            struct stat status {};
            isDirectory = ::fstatat(folderDescriptor, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        entries.append({name, isDirectory});
    });
    if (failure)
        return *failure;
    return entries;
}

std::variant<QList<QByteArray>, FileSystemError> DirectoryListing::names(int folder, const QByteArray& path) {
    // A listing of its own: the caller's descriptor keeps its position and stays open.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = listing < 0 ? nullptr : ::fdopendir(listing);
    if (directory == nullptr) {
        const int error = errno;
        // fdopendir takes over the descriptor only on success, so after its failure it must be
        // closed here.
        if (listing >= 0)
            ::close(listing);
        return FileSystemError::fromErrno(error, QString::fromUtf8(path));
    }
    QList<QByteArray> names;
    auto failure =
        readEntries(directory, path, [&names](const dirent&, const QByteArray& name) { names.append(name); });
    if (failure)
        return *failure;
    return names;
}

} // namespace tarrowin
