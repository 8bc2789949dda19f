/*
 * Builds absolute paths as raw bytes and takes them apart again, with a trailing "/" marking a
 * folder. A path is first made absolute; withFolderCheck then asks the disk whether to add the
 * slash, unless the caller wants the bytes exactly or already knows the kind of item. Taking off a
 * component and standardizing work on the bytes alone, so symbolic links are not resolved.
 */
#include "Platform/FileUrl.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <sys/stat.h>

namespace tarrowin {

namespace {

bool isFolderOnDisk(const QByteArray& path) {
    // stat follows links, so a link to a folder counts as one; a failed call reads as no folder.
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QByteArray FileUrl::absoluteBytes(const QByteArray& path) {
    if (path.startsWith('/'))
        return path;
    // An empty path ends up as the current folder itself, with its "/".
    QByteArray current = QFile::encodeName(QDir::currentPath());
    if (!current.endsWith('/'))
        current += '/';
    return current + path;
}

FileUrl FileUrl::withFolderCheck(QByteArray bytes) {
    // stat would stop at a NUL and answer for the shorter path, so such bytes are left unchecked.
    if (!bytes.endsWith('/') && bytes.indexOf('\0') < 0 && isFolderOnDisk(bytes))
        bytes += '/';
    return FileUrl(std::move(bytes));
}

FileUrl FileUrl::fromPath(const QString& path) { return fromPathBytes(QFile::encodeName(path)); }

FileUrl FileUrl::fromPathBytes(const QByteArray& path) { return withFolderCheck(absoluteBytes(path)); }

FileUrl FileUrl::fromBytesExactly(const QByteArray& bytes) { return FileUrl(absoluteBytes(bytes)); }

bool FileUrl::isSafeName(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

bool FileUrl::isSafeName(const QString& name) {
    return isSafeName(QFile::encodeName(name)) && !name.contains(QChar(u'\0'));
}

std::optional<FileUrl> FileUrl::appending(const QByteArray& name) const {
    // Without the test for an empty URL, appending "a" to it would give "/a", an item of the root.
    if (!isSafeName(name) || m_bytes.isEmpty())
        return std::nullopt;
    QByteArray bytes = m_bytes;
    if (!bytes.endsWith('/'))
        bytes += '/';
    return withFolderCheck(bytes + name);
}

std::optional<FileUrl> FileUrl::appending(const QString& name) const {
    if (!isSafeName(name))
        return std::nullopt;
    return appending(QFile::encodeName(name));
}

std::optional<FileUrl> FileUrl::appending(const QByteArray& name, bool isDirectory) const {
    if (!isSafeName(name) || m_bytes.isEmpty())
        return std::nullopt;
    QByteArray bytes = m_bytes;
    if (!bytes.endsWith('/'))
        bytes += '/';
    bytes += name;
    if (isDirectory)
        bytes += '/';
    return FileUrl(std::move(bytes));
}

QByteArray FileUrl::pathBytes() const {
    QByteArray bytes = m_bytes;
    while (bytes.size() > 1 && bytes.endsWith('/'))
        bytes.chop(1);
    return bytes;
}

QString FileUrl::path() const { return QString::fromUtf8(pathBytes()); }

QByteArray FileUrl::lastComponentBytes() const {
    const QByteArray bytes = pathBytes();
    if (bytes == "/")
        return {};
    return bytes.mid(bytes.lastIndexOf('/') + 1);
}

QString FileUrl::lastComponent() const { return QString::fromUtf8(lastComponentBytes()); }

// Cutting ".." off would lead down, so a step up is added instead: "/a/.." gives "/a/../../" and
// "/a/." gives "/a/../". The root gives "/../", so a loop that climbs must test for the root
// itself.
FileUrl FileUrl::deletingLastComponent() const {
    const QByteArray bytes = pathBytes();
    if (bytes.isEmpty())
        return {};
    if (bytes == "/")
        return FileUrl(QByteArrayLiteral("/../"));
    const QByteArray last = lastComponentBytes();
    if (last == "..")
        return FileUrl(bytes + "/../");
    if (last == ".")
        return FileUrl(bytes.left(bytes.size() - 1) + "../");
    return FileUrl(bytes.left(bytes.lastIndexOf('/') + 1));
}

FileUrl FileUrl::standardized() const {
    if (m_bytes.isEmpty())
        return {};
    QList<QByteArray> kept;
    const QList<QByteArray> components = m_bytes.split('/');
    bool endsAsFolder = hasDirectoryPath();
    for (const QByteArray& component : components) {
        if (component.isEmpty())
            continue;
        if (component == ".") {
            endsAsFolder = true;
            continue;
        }
        if (component == "..") {
            // At the root there is nothing to remove, so "/../a" becomes "/a".
            if (!kept.isEmpty())
                kept.removeLast();
            endsAsFolder = true;
            continue;
        }
        kept.append(component);
        endsAsFolder = false;
    }
    // The empty component after a trailing "/" is skipped above, so a name before it has cleared
    // the mark.
    if (hasDirectoryPath())
        endsAsFolder = true;
    QByteArray bytes = "/" + kept.join('/');
    // With nothing kept the bytes are already "/", and another slash would make "//".
    if (endsAsFolder && !kept.isEmpty())
        bytes += '/';
    return FileUrl(std::move(bytes));
}

QString FileUrl::toString() const {
    return QStringLiteral("file://") + QString::fromLatin1(m_bytes.toPercentEncoding("/"));
}

} // namespace tarrowin
