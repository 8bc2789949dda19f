#pragma once

#include "Platform/FileSystemError.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace tarrowin {

// Copying, moving and creating items by their path bytes. None of them ever replaces an existing item, and
// each refuses a path holding a NUL.
class ItemOperations {
public:
    // Copies the item, a folder with everything in it: times and "user." attributes are kept, modes too
    // while the copy keeps the original's owner and group (else the set-ID bits go and the mask applies), and
    // symbolic links are copied as links. Each item is opened without following a link or waiting on a FIFO
    // and must be the item listed; device nodes are refused. Refuses to copy a folder into itself. A copy
    // that fails part-way removes what it made, so nothing is left half copied.
    static std::optional<FileSystemError> copy(const QByteArray& from, const QByteArray& to);
    // Renames without replacing. Across file systems: checks that the source can be removed, copies, checks
    // the copy, then removes from the source what was copied and nothing else (see TreeRemoval); when that
    // removal still fails part-way the move is done (the copy is complete) and the items that stayed are put
    // in `leftBehind`. A change of case alone on a file system
    // that ignores case goes through a temporary name. An item listed in its folder's ".hidden" stays hidden:
    // the entry is removed under the old name and written under the new one (in the destination folder's
    // list); when that fails, the move is undone and reported.
    static std::optional<FileSystemError> move(const QByteArray& from, const QByteArray& to,
                                               QList<QByteArray>* leftBehind = nullptr);
    // Creates the folder and any missing parents; an existing folder is no error.
    static std::optional<FileSystemError> createDirectory(const QByteArray& path);
    // Removes an item and everything in it without following symbolic links, folder by folder through
    // descriptors (see TreeRemoval).
    static std::optional<FileSystemError> removeTree(const QByteArray& path);
    // Copies the "user." attributes of one item to another; the attributes a system call cannot copy are
    // reported.
    static std::optional<FileSystemError> copyUserAttributes(int fromDescriptor, int toDescriptor,
                                                             const QByteArray& toPath);
};

} // namespace tarrowin
