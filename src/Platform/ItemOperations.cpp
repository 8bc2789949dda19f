/*
 * Copies, moves and removes items given by byte paths, and creates folders. A copy runs from
 * checkedCopy through copyTree into copyEntry, which recurses through folders by descriptor and
 * records in a Copied tree what was read and what was made; after a failure that record decides
 * what is removed again. A move tries a rename first, and copies, compares and then removes the
 * original when the two places lie on different file systems. The entry in the hidden list follows
 * the item last, and a failure there moves the item back.
 */
#include "Platform/ItemOperations.h"

#include "Components/LogBackend.h"
#include "Platform/DirectoryListing.h"
#include "Platform/FileStatus.h"
#include "Platform/HiddenFlag.h"
#include "Platform/PathBytes.h"
#include "Platform/TreeRemoval.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tarrowin {

namespace {

QString shown(const QByteArray& path) { return QString::fromUtf8(path); }

FileSystemError errorAt(int code, const QByteArray& path) { return FileSystemError::fromErrno(code, shown(path)); }

std::optional<QByteArray> realPath(const QByteArray& path) {
    // Given a null buffer, realpath allocates the result itself, so it is copied and then freed
    // here. A path with a missing part gives no value.
    char* resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

bool exists(const QByteArray& path) {
    struct stat status {};
    // lstat looks at a link itself, so a link whose target is gone still counts as an item in the
    // way.
    return ::lstat(path.constData(), &status) == 0;
}

bool isInside(const QByteArray& path, const QByteArray& folder) {
    // The added slash makes only whole path components match: "/a/b/c" is inside "/a/b", but
    // "/a/bc" is not. The root already ends in a slash and is used as it is.
    return path == folder || path.startsWith(folder == "/" ? folder : folder + '/');
}

std::optional<FileSystemError> copyContents(int from, int to, const QByteArray& toPath) {
    for (;;) {
        // Null offsets make the kernel use and advance the descriptors' own positions, which lets
        // the buffered loop below carry on without seeking. One call asks for up to 1 GiB and may
        // copy less, so a positive result goes round again; zero ends the copy.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return std::nullopt;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        // These four mean that the kernel cannot copy between this pair of files, so the buffer
        // takes over. Other errors, such as ENOSPC, would meet the buffered copy as well and end
        // it here.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errorAt(errno, toPath);
        break;
    }
    // Some file systems cannot copy in the kernel: copy through a buffer from where the kernel stopped.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return std::nullopt;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errorAt(errno, toPath);
        }
        ssize_t written = 0;
        // A write may take fewer bytes than offered: if 4096 of 65536 are written, the next call
        // starts at buffer + 4096 with 61440 to go.
        while (written < got) {
            const ssize_t put = ::write(to, buffer + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errorAt(errno, toPath);
            }
            written += put;
        }
    }
}

// The process's file mode creation mask, read without changing it (umask() would, for every thread).
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    // Used when the file cannot be opened or holds no readable mask line; it takes write access
    // from group and others.
    return 022;
}

// What one copy keeps in mind: the mask for the modes it cannot keep, and what it read and made, so that a
// move removes only what was copied and a failed copy removes only what it made.
struct Copying {
    // Holds only until copyTree puts the process's real mask here, before the first item is
    // copied.
    mode_t umask = 022;
};

struct Copied {
    // Set by copyEntry before the copying of an item starts. A move hands this tree to the removal
    // of the original.
    TreeRemoval::Item source;
    // Empty name while nothing was made.
    TreeRemoval::Item made;
};

TreeRemoval::Item identified(const QByteArray& name, const struct stat& status) {
    TreeRemoval::Item item;
    item.name = name;
    // The device and inode identify the item beyond its name, which another item could take over
    // meanwhile. Children are not filled in here; copyFolder appends them as it goes.
    item.device = status.st_dev;
    item.inode = status.st_ino;
    item.isFolder = S_ISDIR(status.st_mode);
    return item;
}

FileSystemError replacedAt(const QByteArray& path) {
    return FileSystemError(ESTALE, QStringLiteral("“%1” was replaced while it was being copied.").arg(shown(path)));
}

// A copy the user now owns keeps the set-user-ID and set-group-ID bits only when it keeps the original's
// owner and group too, as a preserving copy does; its other modes then follow the mask, as for any item the
// user makes.
mode_t copiedMode(const struct stat& source, const struct stat& made, const Copying& copying) {
    // With the same owner and group, 04755 stays 04755. Otherwise, under a mask of 022, 04755
    // becomes 0755 and 0666 becomes 0644.
    if (source.st_uid == made.st_uid && source.st_gid == made.st_gid)
        return source.st_mode & 07777;
    return source.st_mode & 07777 & ~(S_ISUID | S_ISGID) & ~copying.umask;
}

// Last, so that neither the contents written nor a mode without write access get in the way.
std::optional<FileSystemError> applyModeAndTimes(int target, const struct stat& source, const struct stat& made,
                                                 const QByteArray& to, const Copying& copying) {
    if (::fchmod(target, copiedMode(source, made, copying)) != 0)
        return errorAt(errno, to);
    // futimens expects the access time first and the modification time second.
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(target, times) != 0)
        return errorAt(errno, to);
    return std::nullopt;
}

// Opens the item `name` of the folder as what it was listed as, without following a link and without
// waiting on a FIFO that took its place; -1 with the error set otherwise.
int openListed(int folder, const QByteArray& name, const struct stat& listed, int flags, const QByteArray& path,
               std::optional<FileSystemError>& failure) {
    const int descriptor = ::openat(folder, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // With O_NOFOLLOW, ELOOP means that a link now has the name; with O_DIRECTORY, ENOTDIR
        // means that the folder gave way to something else. Both are told as a replacement, not as
        // a plain open error.
        failure = (errno == ELOOP || errno == ENOTDIR) ? replacedAt(path) : errorAt(errno, path);
        return -1;
    }
    struct stat now {};
    // The name could have passed to another item between the listing and the open, so the opened
    // descriptor itself must show the same device, inode and kind before anything is read from it.
    if (::fstat(descriptor, &now) != 0 || now.st_dev != listed.st_dev || now.st_ino != listed.st_ino ||
        (now.st_mode & S_IFMT) != (listed.st_mode & S_IFMT)) {
        ::close(descriptor);
        failure = replacedAt(path);
        return -1;
    }
    return descriptor;
}

// Declared ahead because copyFolder and copyEntry call each other, one level deeper each time.
std::optional<FileSystemError> copyEntry(int fromFolder, const QByteArray& fromFolderPath, const QByteArray& name,
                                         int toFolder, const QByteArray& toFolderPath, const QByteArray& toName,
                                         Copied& copied, const Copying& copying);

std::optional<FileSystemError> copyFile(int fromFolder, const QByteArray& from, const QByteArray& name, int toFolder,
                                        const QByteArray& to, const QByteArray& toName, const struct stat& status,
                                        Copied& copied, const Copying& copying) {
    std::optional<FileSystemError> failure;
    const int source = openListed(fromFolder, name, status, O_RDONLY, from, failure);
    if (source < 0)
        return failure;
    // O_EXCL turns an existing destination into EEXIST instead of overwriting it. The mode 0600
    // keeps other users out while the contents are incomplete; applyModeAndTimes sets the final
    // one.
    const int target =
        ::openat(toFolder, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (target < 0) {
        // Kept aside because the close that follows may change errno.
        const int error = errno;
        ::close(source);
        return errorAt(error, to);
    }
    struct stat made {};
    // Recorded straight after the create and before any contents are written, so that a copy
    // failing halfway can still be found and removed.
    if (::fstat(target, &made) != 0)
        failure = errorAt(errno, to);
    else
        copied.made = identified(toName, made);
    if (!failure)
        failure = copyContents(source, target, to);
    if (!failure)
        failure = ItemOperations::copyUserAttributes(source, target, to);
    if (!failure)
        failure = applyModeAndTimes(target, status, made, to, copying);
    // Some file systems, NFS among them, report a failed write only at the close, so its result
    // counts too. An earlier failure is kept, as it is closer to the cause.
    if (::close(target) != 0 && !failure)
        failure = errorAt(errno, to);
    ::close(source);
    return failure;
}

// Makes an item that is not opened (a link, a FIFO, a socket) and sets its times.
std::optional<FileSystemError> identifyMade(int toFolder, const QByteArray& to, const QByteArray& toName,
                                            const struct stat& status, Copied& copied) {
    struct stat made {};
    // Without following links, this call and the one setting the times act on a new link itself
    // and not on its target. The record comes before the times, so a failure to set them still
    // leaves the item known to the undo.
    if (::fstatat(toFolder, toName.constData(), &made, AT_SYMLINK_NOFOLLOW) != 0)
        return errorAt(errno, to);
    copied.made = identified(toName, made);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    if (::utimensat(toFolder, toName.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return errorAt(errno, to);
    return std::nullopt;
}

std::optional<FileSystemError> copyLink(int fromFolder, const QByteArray& from, const QByteArray& name, int toFolder,
                                        const QByteArray& to, const QByteArray& toName, const struct stat& status,
                                        Copied& copied) {
    // A link's size is normally the length of its target. One byte more lets a complete result be
    // told from a cut one, since readlinkat does not report truncation: a 10-byte target gives an
    // 11-byte buffer and ends the loop at once. Links that report size zero, as many in /proc do,
    // start with 257 bytes.
    QByteArray target(static_cast<qsizetype>(status.st_size > 0 ? status.st_size : 256) + 1, '\0');
    for (;;) {
        const ssize_t length =
            ::readlinkat(fromFolder, name.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0)
            return errorAt(errno, from);
        if (length < target.size()) {
            target.truncate(length);
            break;
        }
        // A result that fills the buffer may have been cut off, so it is read again with twice the
        // room.
        target.resize(target.size() * 2);
    }
    // The target is written as it was read, so a relative link resolves from its new folder
    // afterwards.
    if (::symlinkat(target.constData(), toFolder, toName.constData()) != 0)
        return errorAt(errno, to);
    return identifyMade(toFolder, to, toName, status, copied);
}

std::optional<FileSystemError> copyFolder(int fromFolder, const QByteArray& from, const QByteArray& name, int toFolder,
                                          const QByteArray& to, const QByteArray& toName, const struct stat& status,
                                          Copied& copied, const Copying& copying) {
    std::optional<FileSystemError> failure;
    const int source = openListed(fromFolder, name, status, O_RDONLY | O_DIRECTORY, from, failure);
    if (source < 0)
        return failure;
    // Made with full access for the owner, because the entries must be created inside even when
    // the original folder is read-only; the original's mode follows once the folder is filled. An
    // existing destination fails with EEXIST and is not merged into.
    if (::mkdirat(toFolder, toName.constData(), 0700) != 0) {
        const int error = errno;
        ::close(source);
        return errorAt(error, to);
    }
    // Opened as a folder, never through a link: what the copy goes into is a folder in the destination itself.
    const int target = ::openat(toFolder, toName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat made {};
    if (target < 0 || ::fstat(target, &made) != 0)
        failure = errorAt(errno, to);
    else
        copied.made = identified(toName, made);
    if (!failure) {
        auto listed = DirectoryListing::names(source, from);
        QList<QByteArray> names;
        if (auto* error = std::get_if<FileSystemError>(&listed))
            failure = *error;
        else
            names = std::get<QList<QByteArray>>(listed);
        for (const QByteArray& entryName : names) {
            Copied entry;
            failure = copyEntry(source, from, entryName, target, to, entryName, entry, copying);
            // Both records are taken over before the failure is looked at, so a child that was
            // only partly made still reaches the undo through its parent.
            if (!entry.source.name.isEmpty())
                copied.source.children.append(entry.source);
            if (!entry.made.name.isEmpty())
                copied.made.children.append(entry.made);
            if (failure)
                break;
        }
    }
    // Attributes, mode and times wait until the children are done: each entry created in the
    // folder would set its modification time anew, and a mode without write access could stop
    // further entries from being made.
    if (!failure)
        failure = ItemOperations::copyUserAttributes(source, target, to);
    if (!failure)
        failure = applyModeAndTimes(target, status, made, to, copying);
    ::close(source);
    if (target >= 0)
        ::close(target);
    return failure;
}

std::optional<FileSystemError> copyEntry(int fromFolder, const QByteArray& fromFolderPath, const QByteArray& name,
                                         int toFolder, const QByteArray& toFolderPath, const QByteArray& toName,
                                         Copied& copied, const Copying& copying) {
    const QByteArray from = PathBytes::joined(fromFolderPath, name);
    const QByteArray to = PathBytes::joined(toFolderPath, toName);
    struct stat status {};
    // Taken without following a link, so a link is copied as a link. For files and folders
    // openListed later compares the opened item with this same status.
    if (::fstatat(fromFolder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errorAt(errno, from);
    copied.source = identified(name, status);
    if (S_ISREG(status.st_mode))
        return copyFile(fromFolder, from, name, toFolder, to, toName, status, copied, copying);
    if (S_ISLNK(status.st_mode))
        return copyLink(fromFolder, from, name, toFolder, to, toName, status, copied);
    if (S_ISDIR(status.st_mode))
        return copyFolder(fromFolder, from, name, toFolder, to, toName, status, copied, copying);
    // A device node would give whoever can reach the copy the access its modes grant to the device.
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return FileSystemError(EPERM, QStringLiteral("“%1” is a device and is not copied.").arg(shown(from)));
    // What remains is a FIFO or a socket, which is made anew, as there are no contents to copy.
    // The kind comes from S_IFMT and the permissions lose the masked bits, so 0666 under a mask of
    // 022 gives 0644. An existing name fails with EEXIST.
    if (::mknodat(toFolder, toName.constData(), (status.st_mode & S_IFMT) | (status.st_mode & 0777 & ~copying.umask),
                  0) != 0)
        return errorAt(errno, to);
    return identifyMade(toFolder, to, toName, status, copied);
}

// Opens the folders above both items (as the caller named them) and copies; on a failure removes what the
// copy made, and only that.
std::optional<FileSystemError> copyTree(const QByteArray& from, const QByteArray& to, Copied& copied) {
    const QByteArray fromFolderPath = PathBytes::folderOf(from);
    const QByteArray toFolderPath = PathBytes::folderOf(to);
    // The top item is reached relative to these two descriptors, so renaming either parent folder
    // during the copy does not send it elsewhere. The paths are passed along as well, for messages
    // and for the nested calls.
    const int fromFolder = ::open(fromFolderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fromFolder < 0)
        return errorAt(errno, fromFolderPath);
    const int toFolder = ::open(toFolderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (toFolder < 0) {
        const int error = errno;
        ::close(fromFolder);
        return errorAt(error, toFolderPath);
    }
    Copying copying;
    // Read once for the whole tree, since it means opening and parsing a file.
    copying.umask = currentUmask();
    std::optional<FileSystemError> failure = copyEntry(fromFolder, fromFolderPath, PathBytes::nameOf(from), toFolder,
                                                       toFolderPath, PathBytes::nameOf(to), copied, copying);
    ::close(fromFolder);
    ::close(toFolder);
    return failure;
}

// Removes what a copy made, and only that: another program may have made the destination between the
// caller's check and the copy's own exclusive create, and that item is never removed.
void removeMade(const QByteArray& to, const Copied& copied) {
    if (copied.made.name.isEmpty())
        return;
    TreeRemoval::Options options;
    options.openOwnFolders = true;
    // A failed undo is only logged, so the caller still returns the error that stopped the copy.
    if (auto undo = TreeRemoval::removeListed(to, copied.made, options))
        LOG_ERROR("failed to remove partial copy. path=[{}] error={}", shown(to), undo->localizedDescription());
}

std::optional<FileSystemError> checkedCopy(const QByteArray& from, const QByteArray& to, Copied& copied) {
    if (auto refused = PathBytes::refusedPath(from))
        return refused;
    if (auto refused = PathBytes::refusedPath(to))
        return refused;
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0)
        return errorAt(errno, from);
    // Gives an early answer before anything is made; a destination that appears after this check
    // is still caught by the exclusive creates.
    if (exists(to))
        return errorAt(EEXIST, to);
    if (S_ISDIR(status.st_mode)) {
        // Links are resolved on both sides, so a detour through one does not hide that the places
        // are the same. The destination does not exist yet, so only its folder is resolved and the
        // name joined on: copying "/a" to "/a/b/c" compares "/a/b/c" with "/a" and is refused.
        // Folders are listed after their copy has been made, so the copy could otherwise meet
        // itself and descend without end.
        const std::optional<QByteArray> source = realPath(from);
        const std::optional<QByteArray> targetFolder = realPath(PathBytes::folderOf(to));
        if (source && targetFolder && isInside(PathBytes::joined(*targetFolder, PathBytes::nameOf(to)), *source))
            return FileSystemError(EINVAL,
                                   QStringLiteral("A folder cannot be copied into itself: %1").arg(shown(from)));
    }
    // The parent descriptors are closed again when this returns, and the record in copied says
    // what there is to undo.
    std::optional<FileSystemError> failure = copyTree(from, to, copied);
    if (failure)
        removeMade(to, copied);
    return failure;
}

// Two trees match when every item has the same kind, files the same size and links the same target.
bool sameTree(const QByteArray& a, const QByteArray& b) {
    struct stat first {};
    struct stat second {};
    if (::lstat(a.constData(), &first) != 0 || ::lstat(b.constData(), &second) != 0)
        return false;
    if ((first.st_mode & S_IFMT) != (second.st_mode & S_IFMT))
        return false;
    // Sizes are compared, not contents. For a link the size is the length of its target path.
    if (S_ISREG(first.st_mode) || S_ISLNK(first.st_mode))
        return first.st_size == second.st_size;
    // For the remaining kinds, such as FIFOs and sockets, having the same kind is enough.
    if (!S_ISDIR(first.st_mode))
        return true;
    auto left = DirectoryListing::list(a);
    auto right = DirectoryListing::list(b);
    // A folder that cannot be listed counts as a mismatch, which makes moveByCopying keep the
    // original.
    if (!std::holds_alternative<QList<DirectoryEntry>>(left) || !std::holds_alternative<QList<DirectoryEntry>>(right))
        return false;
    const auto& leftEntries = std::get<QList<DirectoryEntry>>(left);
    const auto& rightEntries = std::get<QList<DirectoryEntry>>(right);
    // Names are unique within a folder, so with equal counts it is enough to look up each left
    // name on the right: a missing one fails the lstat there, and no extra one can go unnoticed.
    if (leftEntries.size() != rightEntries.size())
        return false;
    for (const DirectoryEntry& entry : leftEntries) {
        if (!sameTree(PathBytes::joined(a, entry.name), PathBytes::joined(b, entry.name)))
            return false;
    }
    return true;
}

int renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    // The kernel checks the destination and renames in one step, so no other program can put an
    // item there in between. The result is 0 or an errno value, not -1.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // These two can mean that the flag is not supported here. The others, EEXIST and EXDEV among
    // them, go back unchanged because moveItem chooses its next step by them.
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the no-replace rename: refuse an existing destination, then link and unlink for
    // files (link never replaces) and a checked rename for the rest.
    if (exists(to))
        return EEXIST;
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0)
        return errno;
    // A file has both names for a moment and never none. Where links cannot be made, the item
    // falls through to the rename below.
    if (!S_ISDIR(status.st_mode) && ::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        // Saved before the new name is taken away again, which may change errno; the item then
        // stands under its old name as before.
        const int unlinkError = errno;
        ::unlink(to.constData());
        return unlinkError;
    }
    // Folders and items that could not be linked come here. A plain rename can replace an existing
    // item, so the destination is looked up once more directly before it.
    if (exists(to))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// A rename onto a name that differs only in case and reaches the same item on a file system that ignores
// case: the folder's listing holds the old name but not the new one.
bool isCaseOnlyRename(const QByteArray& from, const QByteArray& to) {
    if (PathBytes::folderOf(from) != PathBytes::folderOf(to))
        return false;
    const QString oldName = QString::fromUtf8(PathBytes::nameOf(from));
    const QString newName = QString::fromUtf8(PathBytes::nameOf(to));
    // "Readme" to "README" passes, as the names differ but are equal without regard to case;
    // "Readme" to "Notes" does not.
    if (oldName == newName || oldName.compare(newName, Qt::CaseInsensitive) != 0)
        return false;
    struct stat first {};
    struct stat second {};
    if (::lstat(from.constData(), &first) != 0 || ::lstat(to.constData(), &second) != 0)
        return false;
    // On a file system that ignores case both spellings reach one item, and so give the same
    // device and inode.
    if (first.st_dev != second.st_dev || first.st_ino != second.st_ino)
        return false;
    auto listing = DirectoryListing::list(PathBytes::folderOf(from));
    if (!std::holds_alternative<QList<DirectoryEntry>>(listing))
        return false;
    // Two hard links "readme" and "README" on a file system that heeds case also share an inode.
    // There the new name has an entry of its own, so the destination is really taken and this is
    // no change of case.
    for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
        if (entry.name == PathBytes::nameOf(to))
            return false;
    }
    return true;
}

std::optional<FileSystemError> renameThroughTemporaryName(const QByteArray& from, const QByteArray& to) {
    // A direct rename that may not replace reports the item itself as being in the way, so it goes
    // through a third name. That name lies in the same folder, which keeps both steps on one file
    // system. Only a taken temporary name leads to another of the eight attempts.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary =
            PathBytes::joined(PathBytes::folderOf(from),
                              ".tarrowin-rename-" + QByteArray::number(QRandomGenerator::global()->generate(), 16));
        const int first = renameWithoutReplacing(from, temporary);
        if (first == EEXIST)
            continue;
        if (first != 0)
            return errorAt(first, from);
        const int second = renameWithoutReplacing(temporary, to);
        if (second == 0)
            return std::nullopt;
        // Puts the item back under its old name, as it would otherwise stay under the temporary
        // one. The error returned is that of the second step, whatever comes of this one.
        renameWithoutReplacing(temporary, from);
        return errorAt(second, to);
    }
    // Reached only when all eight temporary names were taken.
    return errorAt(EEXIST, to);
}

FileSystemError lockedAt(const QByteArray& path) {
    return FileSystemError(EPERM,
                           QStringLiteral("“%1” is locked and cannot be removed from its place.").arg(shown(path)));
}

// Whether entries can be removed from the folder: it is writable and searchable, neither immutable nor
// append-only.
std::optional<FileSystemError> entriesRemovable(const QByteArray& folder, const FileStatus& status) {
    if (status.isImmutable || status.isAppendOnly)
        return lockedAt(folder);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errorAt(errno, folder);
    return std::nullopt;
}

// Whether the item and everything in it can be removed, so that a move to another file system does not end
// with a complete copy and a half-emptied original.
std::optional<FileSystemError> removable(const QByteArray& path) {
    auto read = FileStatus::read(path, false);
    if (auto* error = std::get_if<FileSystemError>(&read))
        return errorAt(error->code(), path);
    const FileStatus& status = std::get<FileStatus>(read);
    if (status.isImmutable || status.isAppendOnly)
        return lockedAt(path);
    // A file's own permissions do not matter for its removal, so a read-only file passes; write
    // access is asked of the folder that holds it.
    if (!status.isDirectory())
        return std::nullopt;
    if (auto failure = entriesRemovable(path, status))
        return failure;
    auto listing = DirectoryListing::list(path);
    if (auto* error = std::get_if<FileSystemError>(&listing))
        return *error;
    // The first item that cannot be removed ends the search and is the one named in the error.
    for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
        if (auto failure = removable(PathBytes::joined(path, entry.name)))
            return failure;
    }
    return std::nullopt;
}

std::optional<FileSystemError> removableFromItsFolder(const QByteArray& path) {
    // The item's own entry lies in the folder above, so that folder must allow removals too;
    // removable looks only at the item and what lies beneath it.
    const QByteArray folder = PathBytes::folderOf(path);
    auto read = FileStatus::read(folder, true);
    if (auto* error = std::get_if<FileSystemError>(&read))
        return errorAt(error->code(), folder);
    if (auto failure = entriesRemovable(folder, std::get<FileStatus>(read)))
        return failure;
    return removable(path);
}

// Moves across file systems: see ItemOperations::move.
std::optional<FileSystemError> moveByCopying(const QByteArray& from, const QByteArray& to, QList<QByteArray>& stayed) {
    // Asked before the copy, so that a locked item deep in the tree is found before any data is
    // written.
    if (auto failure = removableFromItsFolder(from))
        return failure;
    Copied copied;
    if (auto failure = checkedCopy(from, to, copied))
        return failure;
    // The last check before anything leaves the source: on a mismatch the copy is removed again
    // and the original is untouched.
    if (!sameTree(from, to)) {
        removeMade(to, copied);
        return FileSystemError(EIO, QStringLiteral("The copy does not match the original: %1").arg(shown(from)));
    }
    // The copy is complete: whatever cannot be removed now stays behind, and the move still counts as done.
    // Only what was copied goes; an item added to the source meanwhile stays, and its folder with it.
    TreeRemoval::Options options;
    // What the removal notes here travels back to ItemOperations::move, where a list that is not
    // empty also keeps the old hidden entry.
    options.stayed = &stayed;
    if (TreeRemoval::removeListed(from, copied.source, options))
        LOG_WARNING("moved item left parts behind. source=[{}] destination=[{}] stayed={}", shown(from), shown(to),
                    stayed.size());
    return std::nullopt;
}

std::optional<FileSystemError> moveItem(const QByteArray& from, const QByteArray& to, QList<QByteArray>& stayed) {
    const int error = renameWithoutReplacing(from, to);
    if (error == 0)
        return std::nullopt;
    // The item in the way may be the moved one itself, seen through the other spelling of its
    // name.
    if (error == EEXIST && isCaseOnlyRename(from, to))
        return renameThroughTemporaryName(from, to);
    // An occupied destination is reported with the destination's path, other errors with the
    // source's. Only EXDEV, two different file systems, goes on to copying.
    if (error != EXDEV)
        return errorAt(error, error == EEXIST ? to : from);
    return moveByCopying(from, to, stayed);
}

// The ".hidden" entry goes with the item: written under the new name, then removed under the old one (kept
// there when parts of the item stayed at the old place). On a failure nothing of the entry has changed.
std::optional<FileSystemError> carryHiddenEntry(const QByteArray& from, const QByteArray& to, bool keepOld) {
    // Tells whether this call changed the destination's list. An entry that was there before
    // leaves it false, and the undo then does not touch that entry.
    bool added = false;
    try {
        added = HiddenFlag::setListed(to, true);
        if (!keepOld)
            HiddenFlag::setListed(from, false);
    } catch (const FileSystemError& error) {
        // The undo can throw as well; it is caught and logged here so that the caller receives the
        // first error.
        try {
            if (added)
                HiddenFlag::setListed(to, false);
        } catch (const FileSystemError& undo) {
            LOG_ERROR("failed to restore hidden list. path=[{}] error={}", shown(to), undo.localizedDescription());
        }
        return error;
    }
    return std::nullopt;
}

} // namespace

std::optional<FileSystemError> ItemOperations::copyUserAttributes(int fromDescriptor, int toDescriptor,
                                                                  const QByteArray& toPath) {
    QByteArray names;
    for (;;) {
        // The first call asks only for the size and the second fetches the names. If the list
        // grows in between, the second fails with ERANGE and both are repeated.
        const ssize_t size = ::flistxattr(fromDescriptor, nullptr, 0);
        // A source whose file system has no extended attributes has nothing to copy, which counts
        // as success.
        if (size < 0)
            return (errno == ENOTSUP || errno == ENOSYS) ? std::nullopt : std::optional(errorAt(errno, toPath));
        names.resize(size);
        const ssize_t got = ::flistxattr(fromDescriptor, names.data(), static_cast<size_t>(names.size()));
        if (got >= 0) {
            names.truncate(got);
            break;
        }
        if (errno != ERANGE)
            return errorAt(errno, toPath);
    }
    // The names come one after another, each ended by a zero byte: "user.a", 0, "user.b", 0 splits
    // into the two names and an empty piece, which the prefix test drops along with the other
    // namespaces, such as "security.".
    for (const QByteArray& name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        QByteArray value;
        ssize_t got = -1;
        // Repeats the size and read pair while the value keeps growing. After four attempts the
        // ERANGE is returned as a failure. A failed size query leaves got at -1 with errno set for
        // the check below.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const ssize_t size = ::fgetxattr(fromDescriptor, name.constData(), nullptr, 0);
            if (size < 0)
                break;
            value.resize(size);
            got = ::fgetxattr(fromDescriptor, name.constData(), value.data(), static_cast<size_t>(value.size()));
            if (got >= 0 || errno != ERANGE)
                break;
        }
        if (got < 0) {
            if (errno == ENODATA)
                continue; // removed since the listing
            return errorAt(errno, toPath);
        }
        // The value may have become shorter since its size was asked, so only the bytes really
        // read are written.
        value.truncate(got);
        if (::fsetxattr(toDescriptor, name.constData(), value.constData(), static_cast<size_t>(value.size()), 0) != 0)
            return errorAt(errno, toPath);
    }
    return std::nullopt;
}

std::optional<FileSystemError> ItemOperations::copy(const QByteArray& fromPath, const QByteArray& toPath) {
    // Needed by checkedCopy for its own undo; after a plain copy nobody reads it.
    Copied copied;
    return checkedCopy(PathBytes::withoutTrailingSlashes(fromPath), PathBytes::withoutTrailingSlashes(toPath), copied);
}

std::optional<FileSystemError> ItemOperations::move(const QByteArray& fromPath, const QByteArray& toPath,
                                                    QList<QByteArray>* leftBehind) {
    if (auto refused = PathBytes::refusedPath(fromPath))
        return refused;
    if (auto refused = PathBytes::refusedPath(toPath))
        return refused;
    const QByteArray from = PathBytes::withoutTrailingSlashes(fromPath);
    const QByteArray to = PathBytes::withoutTrailingSlashes(toPath);
    // Asked before the move, while the item still stands in its old folder. A dot-name is hidden
    // by the name itself, so it has no entry that must follow.
    const bool listed = !HiddenFlag::isDotName(PathBytes::nameOf(from)) && HiddenFlag::isListed(from);
    QList<QByteArray> stayed;
    if (auto failure = moveItem(from, to, stayed))
        return failure;
    if (listed) {
        // Items that stayed at the old place still need the old entry to remain hidden, so it is
        // dropped only when nothing stayed.
        if (auto failure = carryHiddenEntry(from, to, !stayed.isEmpty())) {
            // Without its entry a hidden item would show up at the new place, so the move is
            // undone and the list's error returned. If moving back fails too, that is logged and
            // the item remains at the destination.
            QList<QByteArray> stayedAgain;
            if (auto undo = moveItem(to, from, stayedAgain))
                LOG_ERROR("failed to move item back. path=[{}] error={}", shown(to), undo->localizedDescription());
            return failure;
        }
    }
    // Written only on success; after a failure the caller's list keeps what it held.
    if (leftBehind != nullptr)
        *leftBehind = stayed;
    return std::nullopt;
}

std::optional<FileSystemError> ItemOperations::createDirectory(const QByteArray& path) {
    if (auto refused = PathBytes::refusedPath(path))
        return refused;
    const QByteArray target = PathBytes::withoutTrailingSlashes(path);
    // Starts behind the leading slash, so that the first prefix is not empty: "/a/b/c" makes "/a",
    // then "/a/b", then "/a/b/c".
    qsizetype position = 1;
    for (;;) {
        const qsizetype slash = target.indexOf('/', position);
        const QByteArray prefix = slash < 0 ? target : target.left(slash);
        if (!prefix.isEmpty() && ::mkdir(prefix.constData(), 0777) != 0) {
            const int error = errno;
            struct stat status {};
            // An existing folder is fine, also one reached through a link or made by another
            // program a moment ago, since stat follows links. Anything else with that name is
            // reported as ENOTDIR. Folders already made for earlier prefixes stay after a failure.
            if (error != EEXIST || ::stat(prefix.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                return errorAt(error == EEXIST ? ENOTDIR : error, prefix);
        }
        if (slash < 0)
            return std::nullopt;
        position = slash + 1;
    }
}

std::optional<FileSystemError> ItemOperations::removeTree(const QByteArray& path) {
    if (auto refused = PathBytes::refusedPath(path))
        return refused;
    // No list for items left behind is handed in here, unlike in a move, and the removal's own
    // error goes straight to the caller.
    return TreeRemoval::removeAll(path, {});
}

} // namespace tarrowin
