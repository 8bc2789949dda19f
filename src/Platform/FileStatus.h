#pragma once

#include "Platform/FileSystemError.h"
#include "Platform/FileTime.h"

#include <QByteArray>

#include <sys/types.h>

#include <optional>
#include <variant>

namespace tarrowin {

// What statx tells of one item, with nanosecond times and the birth time where the file system records it.
struct FileStatus {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    qint64 size = 0;
    qint64 allocatedSize = 0;
    FileTime accessTime;
    FileTime modificationTime;
    FileTime changeTime;
    std::optional<FileTime> birthTime;
    bool isImmutable = false;
    // Nothing can be removed from an append-only folder, and an append-only item cannot be removed.
    bool isAppendOnly = false;
    dev_t device = 0;
    ino_t inode = 0;

    bool isDirectory() const;
    bool isSymbolicLink() const;
    bool isRegularFile() const;

    // The item itself, a symbolic link as a link; or, following links, the item a link leads to.
    static std::variant<FileStatus, FileSystemError> read(const QByteArray& path, bool followLinks);
    static std::variant<FileStatus, FileSystemError> read(int folderDescriptor, const char* name, bool followLinks);
    // The birth time statx gave: absent where the file system keeps none, whether it leaves the time out or
    // fills it with the epoch, so no item is shown as made on 1 January 1970.
    static std::optional<FileTime> birthTimeOf(bool reported, qint64 seconds, qint32 nanoseconds);
};

} // namespace tarrowin
