/*
 * Asks the kernel for one item's metadata in a single statx call and copies the answer into a
 * FileStatus; a failed call comes back as a FileSystemError with its errno. The path form of read
 * passes on to the descriptor form, which does the work. The type tests then look only at the
 * stored mode, without asking the disk again.
 */
#include "Platform/FileStatus.h"

#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tarrowin {

namespace {

FileTime timeOf(const statx_timestamp& stamp) {
    return {static_cast<qint64>(stamp.tv_sec), static_cast<qint32>(stamp.tv_nsec)};
}

} // namespace

// Both parts must be zero to count as absent: 0 s with 1 ns is kept.
std::optional<FileTime> FileStatus::birthTimeOf(bool reported, qint64 seconds, qint32 nanoseconds) {
    if (!reported || (seconds == 0 && nanoseconds == 0))
        return std::nullopt;
    return FileTime{seconds, nanoseconds};
}

bool FileStatus::isDirectory() const { return S_ISDIR(mode); }

bool FileStatus::isSymbolicLink() const { return S_ISLNK(mode); }

bool FileStatus::isRegularFile() const { return S_ISREG(mode); }

std::variant<FileStatus, FileSystemError> FileStatus::read(const QByteArray& path, bool followLinks) {
    return read(AT_FDCWD, path.constData(), followLinks);
}

std::variant<FileStatus, FileSystemError> FileStatus::read(int folderDescriptor, const char* name, bool followLinks) {
    struct statx values {};
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    // AT_NO_AUTOMOUNT keeps a mere look at an automount point from mounting it.
    if (::statx(folderDescriptor, name, flags | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &values) != 0)
        return FileSystemError::fromErrno(errno, QString::fromUtf8(name));
    FileStatus status;
    status.mode = values.stx_mode;
    status.owner = values.stx_uid;
    status.group = values.stx_gid;
    status.size = static_cast<qint64>(values.stx_size);
    // statx counts blocks of 512 bytes whatever the file system's own block size: 8 blocks are
    // 4096 bytes.
    status.allocatedSize = static_cast<qint64>(values.stx_blocks) * 512;
    status.accessTime = timeOf(values.stx_atime);
    status.modificationTime = timeOf(values.stx_mtime);
    status.changeTime = timeOf(values.stx_ctime);
    status.birthTime = birthTimeOf((values.stx_mask & STATX_BTIME) != 0, static_cast<qint64>(values.stx_btime.tv_sec),
                                   static_cast<qint32>(values.stx_btime.tv_nsec));
    // The mask says which attributes the file system supports; without its bit, false means
    // unknown.
    status.isImmutable =
        (values.stx_attributes_mask & STATX_ATTR_IMMUTABLE) != 0 && (values.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
    status.isAppendOnly =
        (values.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (values.stx_attributes & STATX_ATTR_APPEND) != 0;
    status.device = ::makedev(values.stx_dev_major, values.stx_dev_minor);
    status.inode = static_cast<ino_t>(values.stx_ino);
    return status;
}

} // namespace tarrowin
