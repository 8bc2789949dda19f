#include "Platform/ItemOperations.h"

#include "Components/LogBackend.h"
#include "Platform/DirectoryListing.h"
#include "Platform/FileStatus.h"
#include "Platform/HiddenFlag.h"
#include "Platform/PathBytes.h"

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

QString shown(const QByteArray& path)
{
    return QString::fromUtf8(path);
}

FileSystemError errorAt(int code, const QByteArray& path)
{
    return FileSystemError::fromErrno(code, shown(path));
}

std::optional<QByteArray> realPath(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

bool isInside(const QByteArray& path, const QByteArray& folder)
{
    return path == folder || path.startsWith(folder == "/" ? folder : folder + '/');
}

std::optional<FileSystemError> setTimes(int folderDescriptor, const char* name, const struct stat& status, int flags)
{
    const timespec times[2] = {status.st_atim, status.st_mtim};
    if (::utimensat(folderDescriptor, name, times, flags) != 0)
        return FileSystemError::fromErrno(errno, QString::fromUtf8(name));
    return std::nullopt;
}

std::optional<FileSystemError> copyContents(int from, int to, const QByteArray& toPath)
{
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied == 0)
            return std::nullopt;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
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

// `created` tells whether this copy made the item at `to`, so a failure removes nothing it did not make.
std::optional<FileSystemError> copyItem(const QByteArray& from, const QByteArray& to, bool& created);

// Last, so that neither the contents written nor a mode without write access get in the way.
std::optional<FileSystemError> applyModeAndTimes(int target, const struct stat& status, const QByteArray& to)
{
    if (::fchmod(target, status.st_mode & 07777) != 0)
        return errorAt(errno, to);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    if (::futimens(target, times) != 0)
        return errorAt(errno, to);
    return std::nullopt;
}

std::optional<FileSystemError> copyFile(const QByteArray& from, const QByteArray& to, const struct stat& status,
                                        bool& created)
{
    const int source = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return errorAt(errno, from);
    const int target = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (target < 0) {
        const int error = errno;
        ::close(source);
        return errorAt(error, to);
    }
    created = true;
    std::optional<FileSystemError> failure = copyContents(source, target, to);
    if (!failure)
        failure = ItemOperations::copyUserAttributes(source, target, to);
    if (!failure)
        failure = applyModeAndTimes(target, status, to);
    if (::close(target) != 0 && !failure)
        failure = errorAt(errno, to);
    ::close(source);
    return failure;
}

std::optional<FileSystemError> copyLink(const QByteArray& from, const QByteArray& to, const struct stat& status,
                                        bool& created)
{
    QByteArray target(static_cast<qsizetype>(status.st_size > 0 ? status.st_size : 256) + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(from.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0)
            return errorAt(errno, from);
        if (length < target.size()) {
            target.truncate(length);
            break;
        }
        target.resize(target.size() * 2);
    }
    if (::symlink(target.constData(), to.constData()) != 0)
        return errorAt(errno, to);
    created = true;
    return setTimes(AT_FDCWD, to.constData(), status, AT_SYMLINK_NOFOLLOW);
}

std::optional<FileSystemError> copyFolder(const QByteArray& from, const QByteArray& to, const struct stat& status,
                                          bool& created)
{
    if (::mkdir(to.constData(), 0700) != 0)
        return errorAt(errno, to);
    created = true;
    auto listing = DirectoryListing::list(from);
    if (auto* error = std::get_if<FileSystemError>(&listing))
        return *error;
    for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
        bool entryCreated = false;
        const QByteArray entryTo = PathBytes::joined(to, entry.name);
        if (auto failure = copyItem(PathBytes::joined(from, entry.name), entryTo, entryCreated))
            return failure;
    }
    const int source = ::open(from.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int target = ::open(to.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::optional<FileSystemError> failure;
    if (source < 0)
        failure = errorAt(errno, from);
    else if (target < 0)
        failure = errorAt(errno, to);
    if (!failure)
        failure = ItemOperations::copyUserAttributes(source, target, to);
    if (!failure)
        failure = applyModeAndTimes(target, status, to);
    if (source >= 0)
        ::close(source);
    if (target >= 0)
        ::close(target);
    return failure;
}

std::optional<FileSystemError> copyItem(const QByteArray& from, const QByteArray& to, bool& created)
{
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0)
        return errorAt(errno, from);
    if (S_ISREG(status.st_mode))
        return copyFile(from, to, status, created);
    if (S_ISLNK(status.st_mode))
        return copyLink(from, to, status, created);
    if (S_ISDIR(status.st_mode))
        return copyFolder(from, to, status, created);
    if (::mknod(to.constData(), status.st_mode, status.st_rdev) != 0)
        return errorAt(errno, to);
    created = true;
    return setTimes(AT_FDCWD, to.constData(), status, AT_SYMLINK_NOFOLLOW);
}

bool exists(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// Two trees match when every item has the same kind, files the same size and links the same target.
bool sameTree(const QByteArray& a, const QByteArray& b)
{
    struct stat first {};
    struct stat second {};
    if (::lstat(a.constData(), &first) != 0 || ::lstat(b.constData(), &second) != 0)
        return false;
    if ((first.st_mode & S_IFMT) != (second.st_mode & S_IFMT))
        return false;
    if (S_ISREG(first.st_mode) || S_ISLNK(first.st_mode))
        return first.st_size == second.st_size;
    if (!S_ISDIR(first.st_mode))
        return true;
    auto left = DirectoryListing::list(a);
    auto right = DirectoryListing::list(b);
    if (!std::holds_alternative<QList<DirectoryEntry>>(left) || !std::holds_alternative<QList<DirectoryEntry>>(right))
        return false;
    const auto& leftEntries = std::get<QList<DirectoryEntry>>(left);
    const auto& rightEntries = std::get<QList<DirectoryEntry>>(right);
    if (leftEntries.size() != rightEntries.size())
        return false;
    for (const DirectoryEntry& entry : leftEntries) {
        if (!sameTree(PathBytes::joined(a, entry.name), PathBytes::joined(b, entry.name)))
            return false;
    }
    return true;
}

int renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the no-replace rename: refuse an existing destination, then link and unlink for
    // files (link never replaces) and a checked rename for the rest.
    if (exists(to))
        return EEXIST;
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode) && ::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        const int unlinkError = errno;
        ::unlink(to.constData());
        return unlinkError;
    }
    if (exists(to))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// A rename onto a name that differs only in case and reaches the same item on a file system that ignores
// case: the folder's listing holds the old name but not the new one.
bool isCaseOnlyRename(const QByteArray& from, const QByteArray& to)
{
    if (PathBytes::folderOf(from) != PathBytes::folderOf(to))
        return false;
    const QString oldName = QString::fromUtf8(PathBytes::nameOf(from));
    const QString newName = QString::fromUtf8(PathBytes::nameOf(to));
    if (oldName == newName || oldName.compare(newName, Qt::CaseInsensitive) != 0)
        return false;
    struct stat first {};
    struct stat second {};
    if (::lstat(from.constData(), &first) != 0 || ::lstat(to.constData(), &second) != 0)
        return false;
    if (first.st_dev != second.st_dev || first.st_ino != second.st_ino)
        return false;
    auto listing = DirectoryListing::list(PathBytes::folderOf(from));
    if (!std::holds_alternative<QList<DirectoryEntry>>(listing))
        return false;
    for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
        if (entry.name == PathBytes::nameOf(to))
            return false;
    }
    return true;
}

std::optional<FileSystemError> renameThroughTemporaryName(const QByteArray& from, const QByteArray& to)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray temporary = PathBytes::joined(PathBytes::folderOf(from), ".tarrowin-rename-" +
                                            QByteArray::number(QRandomGenerator::global()->generate(), 16));
        const int first = renameWithoutReplacing(from, temporary);
        if (first == EEXIST)
            continue;
        if (first != 0)
            return errorAt(first, from);
        const int second = renameWithoutReplacing(temporary, to);
        if (second == 0)
            return std::nullopt;
        renameWithoutReplacing(temporary, from);
        return errorAt(second, to);
    }
    return errorAt(EEXIST, to);
}

// Removes the item and everything in it without following symbolic links. `openFolders` first gives the
// owner full access to each folder, for the folders a failed copy made itself: they took their originals'
// modes, read-only ones included, and must not keep the clean-up from removing what they hold. With `stayed`,
// goes on past failures and collects each item that could not be removed; without, stops at the first.
std::optional<FileSystemError> removeItems(const QByteArray& path, bool openFolders, QList<QByteArray>* stayed)
{
    const auto failedAt = [stayed, &path](int code) -> std::optional<FileSystemError> {
        if (stayed != nullptr)
            stayed->append(path);
        return errorAt(code, path);
    };
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) {
        if (errno == ENOENT && stayed != nullptr)
            return std::nullopt;
        return failedAt(errno);
    }
    if (!S_ISDIR(status.st_mode))
        return ::unlink(path.constData()) == 0 ? std::optional<FileSystemError>() : failedAt(errno);
    if (openFolders && (status.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(path.constData(), (status.st_mode & 07777) | S_IRWXU);
    auto listing = DirectoryListing::list(path);
    if (auto* error = std::get_if<FileSystemError>(&listing))
        return failedAt(error->code());
    std::optional<FileSystemError> first;
    for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
        if (auto failure = removeItems(PathBytes::joined(path, entry.name), openFolders, stayed)) {
            if (stayed == nullptr)
                return failure;
            if (!first)
                first = failure;
        }
    }
    // A folder that still holds what stayed is not itself reported: its contents are.
    if (first)
        return first;
    return ::rmdir(path.constData()) == 0 ? std::optional<FileSystemError>() : failedAt(errno);
}

FileSystemError lockedAt(const QByteArray& path)
{
    return FileSystemError(EPERM, QStringLiteral("“%1” is locked and cannot be removed from its place.").arg(shown(path)));
}

// Whether entries can be removed from the folder: it is writable and searchable, neither immutable nor
// append-only.
std::optional<FileSystemError> entriesRemovable(const QByteArray& folder, const FileStatus& status)
{
    if (status.isImmutable || status.isAppendOnly)
        return lockedAt(folder);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errorAt(errno, folder);
    return std::nullopt;
}

// Whether the item and everything in it can be removed, so that a move to another file system does not end
// with a complete copy and a half-emptied original.
std::optional<FileSystemError> removable(const QByteArray& path)
{
    auto read = FileStatus::read(path, false);
    if (auto* error = std::get_if<FileSystemError>(&read))
        return errorAt(error->code(), path);
    const FileStatus& status = std::get<FileStatus>(read);
    if (status.isImmutable || status.isAppendOnly)
        return lockedAt(path);
    if (!status.isDirectory())
        return std::nullopt;
    if (auto failure = entriesRemovable(path, status))
        return failure;
    auto listing = DirectoryListing::list(path);
    if (auto* error = std::get_if<FileSystemError>(&listing))
        return *error;
    for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
        if (auto failure = removable(PathBytes::joined(path, entry.name)))
            return failure;
    }
    return std::nullopt;
}

std::optional<FileSystemError> removableFromItsFolder(const QByteArray& path)
{
    const QByteArray folder = PathBytes::folderOf(path);
    auto read = FileStatus::read(folder, true);
    if (auto* error = std::get_if<FileSystemError>(&read))
        return errorAt(error->code(), folder);
    if (auto failure = entriesRemovable(folder, std::get<FileStatus>(read)))
        return failure;
    return removable(path);
}

// Moves across file systems: see ItemOperations::move.
std::optional<FileSystemError> moveByCopying(const QByteArray& from, const QByteArray& to, QList<QByteArray>& stayed)
{
    if (auto failure = removableFromItsFolder(from))
        return failure;
    if (auto failure = ItemOperations::copy(from, to))
        return failure;
    if (!sameTree(from, to)) {
        removeItems(to, true, nullptr);
        return FileSystemError(EIO, QStringLiteral("The copy does not match the original: %1").arg(shown(from)));
    }
    // The copy is complete: whatever cannot be removed now stays behind, and the move still counts as done.
    if (removeItems(from, false, &stayed))
        LOG_WARNING("moved item left parts behind. source=[{}] destination=[{}] stayed={}", shown(from), shown(to),
                    stayed.size());
    return std::nullopt;
}

std::optional<FileSystemError> moveItem(const QByteArray& from, const QByteArray& to, QList<QByteArray>& stayed)
{
    const int error = renameWithoutReplacing(from, to);
    if (error == 0)
        return std::nullopt;
    if (error == EEXIST && isCaseOnlyRename(from, to))
        return renameThroughTemporaryName(from, to);
    if (error != EXDEV)
        return errorAt(error, error == EEXIST ? to : from);
    return moveByCopying(from, to, stayed);
}

// The ".hidden" entry goes with the item: written under the new name, then removed under the old one (kept
// there when parts of the item stayed at the old place). On a failure nothing of the entry has changed.
std::optional<FileSystemError> carryHiddenEntry(const QByteArray& from, const QByteArray& to, bool keepOld)
{
    bool added = false;
    try {
        added = HiddenFlag::setListed(to, true);
        if (!keepOld)
            HiddenFlag::setListed(from, false);
    } catch (const FileSystemError& error) {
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
                                                                  const QByteArray& toPath)
{
    QByteArray names;
    for (;;) {
        const ssize_t size = ::flistxattr(fromDescriptor, nullptr, 0);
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
    for (const QByteArray& name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        QByteArray value;
        ssize_t got = -1;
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
        value.truncate(got);
        if (::fsetxattr(toDescriptor, name.constData(), value.constData(), static_cast<size_t>(value.size()), 0) != 0)
            return errorAt(errno, toPath);
    }
    return std::nullopt;
}

std::optional<FileSystemError> ItemOperations::copy(const QByteArray& fromPath, const QByteArray& toPath)
{
    const QByteArray from = PathBytes::withoutTrailingSlashes(fromPath);
    const QByteArray to = PathBytes::withoutTrailingSlashes(toPath);
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0)
        return errorAt(errno, from);
    if (exists(to))
        return errorAt(EEXIST, to);
    if (S_ISDIR(status.st_mode)) {
        const std::optional<QByteArray> source = realPath(from);
        const std::optional<QByteArray> targetFolder = realPath(PathBytes::folderOf(to));
        if (source && targetFolder && isInside(PathBytes::joined(*targetFolder, PathBytes::nameOf(to)), *source))
            return FileSystemError(EINVAL, QStringLiteral("A folder cannot be copied into itself: %1").arg(shown(from)));
    }
    // Another program may make the destination between the check above and the copy's own exclusive create;
    // that item is never removed.
    bool created = false;
    std::optional<FileSystemError> failure = copyItem(from, to, created);
    if (failure && created)
        removeItems(to, true, nullptr);
    return failure;
}

std::optional<FileSystemError> ItemOperations::move(const QByteArray& fromPath, const QByteArray& toPath,
                                                    QList<QByteArray>* leftBehind)
{
    const QByteArray from = PathBytes::withoutTrailingSlashes(fromPath);
    const QByteArray to = PathBytes::withoutTrailingSlashes(toPath);
    const bool listed = !HiddenFlag::isDotName(PathBytes::nameOf(from)) && HiddenFlag::isListed(from);
    QList<QByteArray> stayed;
    if (auto failure = moveItem(from, to, stayed))
        return failure;
    if (listed) {
        if (auto failure = carryHiddenEntry(from, to, !stayed.isEmpty())) {
            QList<QByteArray> stayedAgain;
            if (auto undo = moveItem(to, from, stayedAgain))
                LOG_ERROR("failed to move item back. path=[{}] error={}", shown(to), undo->localizedDescription());
            return failure;
        }
    }
    if (leftBehind != nullptr)
        *leftBehind = stayed;
    return std::nullopt;
}

std::optional<FileSystemError> ItemOperations::createDirectory(const QByteArray& path)
{
    const QByteArray target = PathBytes::withoutTrailingSlashes(path);
    qsizetype position = 1;
    for (;;) {
        const qsizetype slash = target.indexOf('/', position);
        const QByteArray prefix = slash < 0 ? target : target.left(slash);
        if (!prefix.isEmpty() && ::mkdir(prefix.constData(), 0777) != 0) {
            const int error = errno;
            struct stat status {};
            if (error != EEXIST || ::stat(prefix.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                return errorAt(error == EEXIST ? ENOTDIR : error, prefix);
        }
        if (slash < 0)
            return std::nullopt;
        position = slash + 1;
    }
}

std::optional<FileSystemError> ItemOperations::removeTree(const QByteArray& path)
{
    return removeItems(path, false, nullptr);
}

} // namespace tarrowin
