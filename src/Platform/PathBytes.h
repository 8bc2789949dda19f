#pragma once

#include <QByteArray>

namespace tarrowin {

// Small operations on a path in the file system's bytes.
class PathBytes {
public:
    static QByteArray withoutTrailingSlashes(QByteArray path)
    {
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        return path;
    }
    // The folder of a path without trailing slashes; "/" for an item at the root.
    static QByteArray folderOf(const QByteArray& path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
    }
    static QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }
    static QByteArray joined(const QByteArray& folder, const QByteArray& name)
    {
        return folder.endsWith('/') ? folder + name : folder + '/' + name;
    }
};

} // namespace tarrowin
