/*
 * Describes an item in two steps: the mode settles everything but regular files, and those are
 * opened so that Qt's MIME database can weigh name and content together. If the item can't be
 * opened, its extension alone is used. The package check is separate and never touches the disk:
 * it goes by the name and what the caller already knows.
 */
#include "Platform/FileKinds.h"

#include <QFile>
#include <QMimeDatabase>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

std::optional<QString> describe(const QMimeType& type) {
    // The default type is the database's fallback for data it can't place, so it counts as no
    // answer, like a type without a description.
    if (!type.isValid() || type.isDefault() || type.comment().isEmpty())
        return std::nullopt;
    return type.comment();
}

const char* inodeTypeOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "inode/directory";
    if (S_ISLNK(mode))
        return "inode/symlink";
    if (S_ISFIFO(mode))
        return "inode/fifo";
    if (S_ISSOCK(mode))
        return "inode/socket";
    if (S_ISCHR(mode))
        return "inode/chardevice";
    if (S_ISBLK(mode))
        return "inode/blockdevice";
    // Null stands for a regular file, whose kind depends on its name and content.
    return nullptr;
}

} // namespace

std::optional<QString> FileKinds::kind(const QByteArray& path, mode_t mode) {
    static const QMimeDatabase database;
    if (const char* inodeType = inodeTypeOf(mode))
        return describe(database.mimeTypeForName(QString::fromLatin1(inodeType)));
    const QString name = QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
    // Opened by bytes, as the name need not be UTF-8, and without touching the access date: looking at an
    // item must not change when it was last opened. Where that is not allowed, the name alone decides.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOATIME);
    if (descriptor < 0)
        return describe(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension));
    // QFile only borrows the descriptor (DontCloseHandle), so the close below is the single one,
    // whether or not QFile accepted it.
    QFile file;
    std::optional<QString> result;
    if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        result = describe(database.mimeTypeForFileNameAndData(name, &file));
    else
        result = describe(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension));
    ::close(descriptor);
    return result;
}

bool FileKinds::hasBundleExtension(const QByteArray& name) {
    static const QSet<QByteArray> extensions{
        "app",       "bundle",      "framework",  "plugin",    "kext",          "pkg",         "mpkg",       "rtfd",
        "xcodeproj", "xcworkspace", "playground", "component", "prefpane",      "qlgenerator", "mdimporter", "saver",
        "wdgt",      "xpc",         "appex",      "dsym",      "photoslibrary", "fcpbundle",   "logicx",     "band"};
    const qsizetype dot = name.lastIndexOf('.');
    // Covers both no dot (-1) and a lone leading dot (0): ".app" is a hidden name without an
    // extension, while "Foo.APP" matches because the suffix is lowercased.
    if (dot <= 0)
        return false;
    return extensions.contains(name.mid(dot + 1).toLower());
}

bool FileKinds::isPackage(const QByteArray& path, bool isDirectory, bool hasBundleFlag) {
    if (!isDirectory)
        return false;
    QByteArray trimmed = path;
    // A trailing slash would leave an empty last component: "/a/Foo.app/" is cut to "/a/Foo.app",
    // which yields "Foo.app". The size check keeps the root "/" whole.
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    return hasBundleFlag || hasBundleExtension(trimmed.mid(trimmed.lastIndexOf('/') + 1));
}

} // namespace tarrowin
