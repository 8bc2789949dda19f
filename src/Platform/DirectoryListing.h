#pragma once

#include "Platform/FileSystemError.h"

#include <QByteArray>
#include <QList>

#include <variant>

namespace tarrowin {

// One entry of a folder: its name in bytes and whether it is a folder (a link to a folder counts).
struct DirectoryEntry {
    QByteArray name;
    bool isDirectory = false;
};

// A shallow listing of every entry of a folder in the order the file system gives them, hidden ones,
// broken links, sockets and FIFOs included.
class DirectoryListing {
public:
    static std::variant<QList<DirectoryEntry>, FileSystemError> list(const QByteArray& folder);
    // The names of the entries of the folder open as `folder` (left open and unmoved), for work that goes
    // by descriptor; `path` names it in the error.
    static std::variant<QList<QByteArray>, FileSystemError> names(int folder, const QByteArray& path);
};

} // namespace tarrowin
