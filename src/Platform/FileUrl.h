#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace tarrowin {

// The file URL of an item: its absolute path as the bytes the file system holds, kept exactly. Linux names
// need not be UTF-8, so the bytes are the identity and the text is only for showing. A URL made from a path
// text or by appending a name ends in "/" when the item on disk is a folder (a link to a folder included),
// so a folder reached either way gives equal URLs.
class FileUrl {
public:
    // The empty URL; it names no item.
    FileUrl() = default;

    // The URL of a path text; a relative text is taken from the current folder.
    static FileUrl fromPath(const QString& path);
    // The same for a path in the file system's own bytes.
    static FileUrl fromPathBytes(const QByteArray& path);
    // Exactly these bytes, without asking the disk; a relative text is taken from the current folder.
    static FileUrl fromBytesExactly(const QByteArray& bytes);

    // A name that stays inside its folder: not empty, not "." or "..", without "/" or NUL.
    static bool isSafeName(const QByteArray& name);
    static bool isSafeName(const QString& name);

    // This URL as a folder with the name appended, ending in "/" when the item on disk is a folder; absent
    // when the name would leave the folder.
    std::optional<FileUrl> appending(const QByteArray& name) const;
    std::optional<FileUrl> appending(const QString& name) const;
    // The same when the caller already knows whether the item is a folder (a listing does), without a look
    // at the disk.
    std::optional<FileUrl> appending(const QByteArray& name, bool isDirectory) const;

    bool isEmpty() const { return m_bytes.isEmpty(); }
    // The bytes hold a NUL: the system calls would see a shorter path naming another item, so no file
    // operation may take such a URL.
    bool holdsNul() const { return m_bytes.contains('\0'); }
    // The URL ends in "/".
    bool hasDirectoryPath() const { return m_bytes.endsWith('/'); }

    // The path bytes for system calls: without the trailing "/" (except for the root), so a symbolic link
    // is never followed by accident.
    QByteArray pathBytes() const;
    // The path for showing and for logs: invalid UTF-8 shows as replacement characters.
    QString path() const;
    // The URL's own bytes, trailing "/" included.
    const QByteArray& bytes() const { return m_bytes; }

    // The last path component, in bytes and for showing; empty for the root.
    QByteArray lastComponentBytes() const;
    QString lastComponent() const;

    // The URL without its last component; it names a folder and ends in "/".
    FileUrl deletingLastComponent() const;
    // "." components dropped and ".." components resolved; the trailing "/" is kept.
    FileUrl standardized() const;

    // "file://" and the percent-encoded path bytes.
    QString toString() const;

    friend bool operator==(const FileUrl&, const FileUrl&) = default;
    friend bool operator<(const FileUrl& a, const FileUrl& b) { return a.m_bytes < b.m_bytes; }

private:
    explicit FileUrl(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    static QByteArray absoluteBytes(const QByteArray& path);
    static FileUrl withFolderCheck(QByteArray bytes);

    QByteArray m_bytes;
};

inline size_t qHash(const FileUrl& url, size_t seed = 0) noexcept { return qHash(url.bytes(), seed); }

} // namespace tarrowin

template <> struct std::hash<tarrowin::FileUrl> {
    size_t operator()(const tarrowin::FileUrl& url) const noexcept { return qHash(url.bytes()); }
};
