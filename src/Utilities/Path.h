#pragma once

#include "Platform/FileUrl.h"

#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

namespace tarrowin {

class FileSystem;

// Names one item: the file system that serves it and its file URL, both fixed at creation. Paths are equal,
// hashed and ordered by URL alone, so /a/b and /a/b/ are different paths. The file system is not owned: it
// must outlive the path (the default one lives as long as the process).
class Path {
public:
    // The empty URL on the default file system; it names no item.
    Path();
    Path(FileSystem& fileSystem, FileUrl url);

    FileSystem& fileSystem() const { return *m_fileSystem; }
    const FileUrl& url() const { return m_url; }

    // The URL's path, as log lines show it.
    QString description() const;
    // The name of the volume holding the item, or "Unknown".
    QString volume() const;
    // The last component of the URL, for showing.
    QString name() const;
    // The folder holding the item (its URL ends in "/"); absent at the root.
    std::optional<Path> parent() const;
    bool isAbsolute() const;
    // The same item with "." and ".." resolved.
    Path normalize() const;
    Path toAbsolutePath() const;

    friend bool operator==(const Path& a, const Path& b) { return a.m_url == b.m_url; }
    friend bool operator<(const Path& a, const Path& b) { return a.m_url < b.m_url; }

private:
    FileSystem* m_fileSystem;
    FileUrl m_url;
};

inline size_t qHash(const Path& path, size_t seed = 0) noexcept { return qHash(path.url(), seed); }

} // namespace tarrowin

template <> struct std::hash<tarrowin::Path> {
    size_t operator()(const tarrowin::Path& path) const noexcept { return std::hash<tarrowin::FileUrl>{}(path.url()); }
};

Q_DECLARE_METATYPE(tarrowin::Path)
