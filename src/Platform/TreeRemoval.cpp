/*
 * Removes an item and everything below it, either exactly as an earlier listing recorded it or
 * whatever is found there. The public calls open the folder above the item or take it already
 * open, then hand over to removeAt, which recurses depth first and removes a folder after its
 * contents. Below that first folder, items are reached by name relative to an open descriptor, so
 * a renamed or swapped parent cannot redirect the removal. Paths serve only for messages and the
 * list of what stayed.
 */
#include "Platform/TreeRemoval.h"

#include "Platform/DirectoryListing.h"
#include "Platform/PathBytes.h"

#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

FileSystemError errorAt(int code, const QByteArray& path) {
    return FileSystemError::fromErrno(code, QString::fromUtf8(path));
}

FileSystemError changedAt(const QByteArray& path) {
    return FileSystemError(
        ESTALE, QStringLiteral("“%1” was replaced while it was being removed; it stays.").arg(QString::fromUtf8(path)));
}

// An inode number is unique only within its file system, so both values have to match.
bool sameItem(const struct stat& status, dev_t device, ino_t inode) {
    return status.st_dev == device && status.st_ino == inode;
}

// State shared by the whole recursion: the options and the one device the removal may touch.
struct Removal {
    const TreeRemoval::Options& options;
    dev_t device = 0;
    bool deviceKnown = false;
};

// Opens the folder `name` of `parent` for listing, when it is still the folder `listed`; -1 with errno set
// otherwise (ESTALE when another item took its place). A folder of the user's own that lacks the owner's
// access gets it when asked; one the owner cannot even read is changed through a descriptor that only names
// it, never by path.
int openFolder(int parent, const QByteArray& name, const struct stat& listed, bool openOwn) {
    // Example: the user's own folder with mode 0500 lacks write access, so its entries could not
    // be removed until it becomes 0700.
    const bool opensUp = openOwn && listed.st_uid == ::geteuid() && (listed.st_mode & S_IRWXU) != S_IRWXU;
    const int handle = ::openat(parent, name.constData(),
                                (opensUp ? O_PATH : O_RDONLY | O_NONBLOCK) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return -1;
    // The name may have been given to another folder since it was examined, so the opened one is
    // compared before its mode is changed or its contents touched.
    struct stat now {};
    if (::fstat(handle, &now) != 0 || !sameItem(now, listed.st_dev, listed.st_ino)) {
        ::close(handle);
        errno = ESTALE;
        return -1;
    }
    if (!opensUp)
        return handle;
    // An O_PATH descriptor is refused by fchmod, but its entry in /proc leads chmod to the same
    // folder.
    const QByteArray named = "/proc/self/fd/" + QByteArray::number(handle);
    int folder = -1;
    // The O_PATH descriptor cannot list entries either, so the folder is opened again through it,
    // now that the owner has access.
    if (::chmod(named.constData(), (now.st_mode & 07777) | S_IRWXU) == 0)
        folder = ::openat(handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Kept across close, which may set errno itself; the caller builds its message from it.
    const int error = errno;
    ::close(handle);
    errno = error;
    return folder;
}

// Removes one entry of the open folder `parent`. With `listed` only the recorded children are
// removed, without it all names found. Each level keeps a descriptor open while its children are
// handled, so depth costs descriptors as well as stack.
std::optional<FileSystemError> removeAt(int parent, const QByteArray& parentPath, const QByteArray& name,
                                        const TreeRemoval::Item* listed, Removal& removal) {
    const QByteArray path = PathBytes::joined(parentPath, name);
    QList<QByteArray>* stayed = removal.options.stayed;
    const auto failed = [stayed, &path](FileSystemError error) -> std::optional<FileSystemError> {
        if (stayed != nullptr)
            stayed->append(path);
        return error;
    };
    struct stat status {};
    if (::fstatat(parent, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // An item already gone counts as removed when the caller collects what stayed; without
        // that list it is an error.
        if (errno == ENOENT && stayed != nullptr)
            return std::nullopt;
        return failed(errorAt(errno, path));
    }
    if (listed != nullptr && !sameItem(status, listed->device, listed->inode))
        return failed(changedAt(path));
    // Without a listing, the first item examined sets the device. Anything on another one, such as
    // a file system mounted inside the tree, stays and is reported as EXDEV.
    if (!removal.deviceKnown) {
        removal.device = status.st_dev;
        removal.deviceKnown = true;
    } else if (status.st_dev != removal.device) {
        return failed(errorAt(EXDEV, path));
    }
    // The status does not follow links, so a symbolic link to a folder comes here and only the
    // link is removed.
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(parent, name.constData(), 0) != 0)
            return failed(errorAt(errno, path));
        return std::nullopt;
    }
    const int folder = openFolder(parent, name, status, removal.options.openOwnFolders);
    if (folder < 0)
        return failed(errno == ESTALE ? changedAt(path) : errorAt(errno, path));
    // With a `stayed` list the siblings are still tried after a failure, and the first error is
    // returned; without one the loop stops at once.
    std::optional<FileSystemError> first;
    const auto note = [&first](std::optional<FileSystemError> failure) {
        if (failure && !first)
            first = failure;
    };
    // An item added after the listing is not touched. It keeps the folder from being empty, so the
    // final unlinkat fails and the folder is reported as staying.
    if (listed != nullptr) {
        for (const TreeRemoval::Item& child : listed->children) {
            note(removeAt(folder, path, child.name, &child, removal));
            if (first && stayed == nullptr)
                break;
        }
    } else {
        // All names are collected before the first removal, so the listing does not run while
        // entries disappear.
        auto names = DirectoryListing::names(folder, path);
        if (auto* error = std::get_if<FileSystemError>(&names)) {
            note(failed(*error));
        } else {
            for (const QByteArray& child : std::get<QList<QByteArray>>(names)) {
                note(removeAt(folder, path, child, nullptr, removal));
                if (first && stayed == nullptr)
                    break;
            }
        }
    }
    ::close(folder);
    // A folder that still holds what stayed is not itself reported: its contents are.
    if (first)
        return first;
    if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0)
        return failed(errorAt(errno, path));
    return std::nullopt;
}

} // namespace

std::optional<FileSystemError> TreeRemoval::removeListed(int folder, const QByteArray& folderPath, const Item& item,
                                                         const Options& options) {
    // The device comes from the listing, so it is fixed before anything is examined.
    Removal removal{options, item.device, true};
    return removeAt(folder, folderPath, item.name, &item, removal);
}

std::optional<FileSystemError> TreeRemoval::removeAll(int folder, const QByteArray& folderPath, const QByteArray& name,
                                                      const Options& options) {
    Removal removal{options};
    return removeAt(folder, folderPath, name, nullptr, removal);
}

namespace {

// Runs the removal in the folder above the item, opened by its path.
template <class Removing>
std::optional<FileSystemError> inFolderOf(const QByteArray& path, const TreeRemoval::Options& options,
                                          Removing removing) {
    // For "/a/b/" this gives the folder "/a" and the name "b"; with the slash kept, the name would
    // be empty. The path has to be absolute, because folderOf answers "/" for a bare name.
    const QByteArray item = PathBytes::withoutTrailingSlashes(path);
    const QByteArray folderPath = PathBytes::folderOf(item);
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (options.stayed != nullptr)
            options.stayed->append(item);
        return errorAt(errno, item);
    }
    auto failure = removing(folder, folderPath, PathBytes::nameOf(item));
    ::close(folder);
    return failure;
}

} // namespace

std::optional<FileSystemError> TreeRemoval::removeListed(const QByteArray& path, const Item& item,
                                                         const Options& options) {
    // The name comes from the listed item, not from the path, which only locates the folder above.
    return inFolderOf(path, options, [&](int folder, const QByteArray& folderPath, const QByteArray&) {
        return removeListed(folder, folderPath, item, options);
    });
}

std::optional<FileSystemError> TreeRemoval::removeAll(const QByteArray& path, const Options& options) {
    return inFolderOf(path, options, [&](int folder, const QByteArray& folderPath, const QByteArray& name) {
        return removeAll(folder, folderPath, name, options);
    });
}

} // namespace tarrowin
