#pragma once

#include "Platform/FileSystemError.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <optional>

namespace tarrowin {

// Small operations on a path in the file system's bytes.
class PathBytes {
public:
    static QByteArray withoutTrailingSlashes(QByteArray path) {
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        return path;
    }
    // The folder of a path without trailing slashes; "/" for an item at the root.
    static QByteArray folderOf(const QByteArray& path) {
        const qsizetype slash = path.lastIndexOf('/');
        return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
    }
    static QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }
    static QByteArray joined(const QByteArray& folder, const QByteArray& name) {
        return folder.endsWith('/') ? folder + name : folder + '/' + name;
    }
    // A path whose bytes hold a NUL would reach the system calls as the shorter path before it, naming
    // another item: the error that refuses it, for everything that writes, moves or removes by path.
    static std::optional<FileSystemError> refusedPath(const QByteArray& path) {
        if (!path.contains('\0'))
            return std::nullopt;
        return FileSystemError(EINVAL, QStringLiteral("The path “%1” holds a NUL byte and names no item.")
                                           .arg(QString::fromUtf8(QByteArray(path).replace('\0', "\\0"))));
    }
};

} // namespace tarrowin
