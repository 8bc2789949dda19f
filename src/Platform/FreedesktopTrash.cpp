#include "Platform/FreedesktopTrash.h"

#include "Components/LogBackend.h"
#include "Platform/DataFolder.h"
#include "Platform/TrashInfoRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString errorText(const QString& action, const QByteArray& path, int error) {
    return QStringLiteral("%1 %2: %3").arg(action, QFile::decodeName(path), errorText(error));
}

QByteArray joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray parentOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray withoutTrailingSlashes(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/')) {
        path.chop(1);
    }
    return path;
}

QByteArray topOfVolume(const QByteArray& path) {
    struct stat item {};
    if (::lstat(path.constData(), &item) != 0) {
        return "/";
    }
    QByteArray current = path;
    while (current != "/") {
        const QByteArray parent = parentOf(current);
        struct stat above {};
        if (::stat(parent.constData(), &above) != 0 || above.st_dev != item.st_dev) {
            return current;
        }
        current = parent;
    }
    return current;
}

bool isRealFolder(const QByteArray& path, struct stat* status = nullptr) {
    struct stat local {};
    struct stat& result = status ? *status : local;
    return ::lstat(path.constData(), &result) == 0 && S_ISDIR(result.st_mode);
}

// A folder for trash use only: made with owner-only access when missing, and never a symbolic link.
bool ensurePrivateFolder(const QByteArray& path, QString& error) {
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        error = errorText(QStringLiteral("cannot create trash folder"), path, errno);
        return false;
    }
    struct stat status {};
    if (!isRealFolder(path, &status)) {
        error = errorText(QStringLiteral("trash folder is not a folder"), path, ENOTDIR);
        return false;
    }
    if (status.st_uid != ::getuid()) {
        error = errorText(QStringLiteral("trash folder belongs to another user"), path, EPERM);
        return false;
    }
    return true;
}

bool makeFolders(const QByteArray& path) { return QDir().mkpath(QFile::decodeName(path)); }

QList<QByteArray> entriesOf(const QByteArray& folder) {
    QList<QByteArray> names;
    DIR* directory = ::opendir(folder.constData());
    if (!directory) {
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            names.append(name);
        }
    }
    ::closedir(directory);
    return names;
}

// Deletes an item and everything below it without following symbolic links; a folder the user cannot write is
// opened up first, since a trashed folder keeps the modes it had.
bool removeTree(const QByteArray& path, QString& firstError) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        firstError = errorText(QStringLiteral("cannot read"), path, errno);
        return false;
    }
    bool succeeded = true;
    if (S_ISDIR(status.st_mode)) {
        if ((status.st_mode & S_IRWXU) != S_IRWXU) {
            ::chmod(path.constData(), status.st_mode | S_IRWXU);
        }
        for (const QByteArray& name : entriesOf(path)) {
            QString error;
            if (!removeTree(joined(path, name), error)) {
                succeeded = false;
                if (firstError.isEmpty()) {
                    firstError = error;
                }
            }
        }
        if (succeeded && ::rmdir(path.constData()) != 0) {
            firstError = errorText(QStringLiteral("cannot delete"), path, errno);
            succeeded = false;
        }
    } else if (::unlink(path.constData()) != 0) {
        firstError = errorText(QStringLiteral("cannot delete"), path, errno);
        succeeded = false;
    }
    return succeeded;
}

// A name in a trash leaves room for the record's ".trashinfo" within the 255 bytes a file name may have.
constexpr qsizetype longestTrashedName = 255 - qsizetype(sizeof(".trashinfo") - 1);
// Longer "extensions" are part of the name, so shortening never keeps only the tail of a long name.
constexpr qsizetype longestKeptExtension = 32;

// The first `length` bytes of a name, cut before a UTF-8 continuation byte rather than inside a character.
QByteArray prefixOf(const QByteArray& name, qsizetype length) {
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name.at(length)) & 0xC0) == 0x80) {
        --length;
    }
    return name.left(length);
}

// The name the item takes in the trash on the given attempt: its own, then with ".2", ".3"... before the extension.
// A name too long to have a record beside it is shortened, extension kept; the record keeps the original path, so a
// restore gives the original name back.
QByteArray candidateName(const QByteArray& name, int attempt) {
    // Keep the extension last, so the trashed copy still opens with the same kind of program.
    const qsizetype dot = name.lastIndexOf('.');
    const bool hasExtension = dot > 0 && name.size() - dot <= longestKeptExtension;
    const QByteArray stem = hasExtension ? name.left(dot) : name;
    const QByteArray extension = hasExtension ? name.mid(dot) : QByteArray();
    const QByteArray suffix = attempt == 1 ? QByteArray() : '.' + QByteArray::number(attempt);
    const qsizetype room = longestTrashedName - suffix.size() - extension.size();
    return prefixOf(stem, std::min(stem.size(), room)) + suffix + extension;
}

bool writeAll(int descriptor, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += count;
    }
    return true;
}

} // namespace

FreedesktopTrash::FreedesktopTrash() : FreedesktopTrash(sessionPlaces()) {}

FreedesktopTrash::FreedesktopTrash(Places places) : m_places(std::move(places)) {}

namespace {

std::mutex overrideMutex;
std::optional<FreedesktopTrash::Places> overriddenPlaces;

} // namespace

void FreedesktopTrash::overrideSessionPlacesForTesting(std::optional<Places> places) {
    const std::lock_guard lock(overrideMutex);
    overriddenPlaces = std::move(places);
}

FreedesktopTrash::Places FreedesktopTrash::sessionPlaces() {
    {
        const std::lock_guard lock(overrideMutex);
        if (overriddenPlaces) {
            return *overriddenPlaces;
        }
    }
    Places places;
    places.homeTrash = QFile::encodeName(QDir(DataFolder::userDataFolder()).filePath(QStringLiteral("Trash")));
    places.volumeTops = [] {
        QList<QByteArray> tops;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            tops.append(QFile::encodeName(volume.rootPath()));
        }
        return tops;
    };
    places.volumeTopOf = topOfVolume;
    return places;
}

FreedesktopTrash::Outcome FreedesktopTrash::moveToTrash(const QByteArray& givenPath) const {
    Outcome outcome;
    const QByteArray path = withoutTrailingSlashes(givenPath);
    struct stat item {};
    if (!path.startsWith('/') || ::lstat(path.constData(), &item) != 0) {
        outcome.error = errorText(QStringLiteral("cannot move to the trash"), path, path.startsWith('/') ? errno : EINVAL);
        return outcome;
    }
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    if (name.isEmpty()) {
        outcome.error = errorText(QStringLiteral("cannot move to the trash"), path, EINVAL);
        return outcome;
    }

    // The data folder may not exist yet in a fresh session; the home trash lives inside it.
    makeFolders(parentOf(m_places.homeTrash));
    const QByteArray itemTop = m_places.volumeTopOf(path);
    const bool useHomeTrash = itemTop == m_places.volumeTopOf(parentOf(m_places.homeTrash));
    QByteArray trash;
    QByteArray recordedPath = path;
    if (useHomeTrash) {
        trash = m_places.homeTrash;
        if (!ensurePrivateFolder(trash, outcome.error)) {
            return outcome;
        }
    } else {
        trash = trashForVolume(itemTop, outcome.error);
        if (trash.isEmpty()) {
            return outcome;
        }
        // A volume's trash records paths from the volume's top, so they stay right wherever it is mounted.
        recordedPath = itemTop == "/" ? path.mid(1) : path.mid(itemTop.size() + 1);
    }
    const QByteArray files = joined(trash, "files");
    const QByteArray info = joined(trash, "info");
    if (!ensurePrivateFolder(files, outcome.error) || !ensurePrivateFolder(info, outcome.error)) {
        return outcome;
    }

    const QByteArray contents = TrashInfoRecord::make(recordedPath, QDateTime::currentDateTime());
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QByteArray trashedName = candidateName(name, attempt);
        const QByteArray infoPath = joined(info, trashedName + ".trashinfo");
        // The info file is made exclusively first: it reserves the name against other programs trashing now.
        const int descriptor = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST) {
                continue;
            }
            outcome.error = errorText(QStringLiteral("cannot write trash information"), infoPath, errno);
            return outcome;
        }
        const bool written = writeAll(descriptor, contents);
        const int writeError = errno;
        ::close(descriptor);
        if (!written) {
            ::unlink(infoPath.constData());
            outcome.error = errorText(QStringLiteral("cannot write trash information"), infoPath, writeError);
            return outcome;
        }
        const QByteArray destination = joined(files, trashedName);
        if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0) {
            outcome.trashedPath = destination;
            return outcome;
        }
        const int moveError = errno;
        ::unlink(infoPath.constData());
        if (moveError == EEXIST) {
            continue;
        }
        outcome.error = errorText(QStringLiteral("cannot move to the trash"), path, moveError);
        return outcome;
    }
    outcome.error = errorText(QStringLiteral("no free name in the trash for"), path, EEXIST);
    return outcome;
}

QByteArray FreedesktopTrash::trashForVolume(const QByteArray& top, QString& error) const {
    const QByteArray uid = QByteArray::number(::getuid());
    // A shared trash made by the administrator: a real folder with the sticky bit, holding one folder per user.
    const QByteArray shared = joined(top, ".Trash");
    struct stat status {};
    if (isRealFolder(shared, &status) && (status.st_mode & S_ISVTX)) {
        QString sharedError;
        const QByteArray own = joined(shared, uid);
        if (ensurePrivateFolder(own, sharedError)) {
            return own;
        }
        LOG_WARNING("shared trash of volume unusable. error={}", sharedError);
    }
    const QByteArray own = joined(top, ".Trash-" + uid);
    if (ensurePrivateFolder(own, error)) {
        return own;
    }
    return {};
}

QList<QByteArray> FreedesktopTrash::trashFolders() const {
    QList<QByteArray> folders;
    auto add = [&folders](const QByteArray& folder) {
        if (isRealFolder(folder) && !folders.contains(folder)) {
            folders.append(folder);
        }
    };
    add(m_places.homeTrash);
    const QByteArray uid = QByteArray::number(::getuid());
    for (const QByteArray& top : m_places.volumeTops()) {
        const QByteArray shared = joined(top, ".Trash");
        struct stat status {};
        if (isRealFolder(shared, &status) && (status.st_mode & S_ISVTX)) {
            add(joined(shared, uid));
        }
        add(joined(top, ".Trash-" + uid));
    }
    return folders;
}

QList<QByteArray> FreedesktopTrash::filesFolders() const {
    QList<QByteArray> folders;
    for (const QByteArray& trash : trashFolders()) {
        if (isRealFolder(joined(trash, "files"))) {
            folders.append(joined(trash, "files"));
        }
    }
    return folders;
}

qint64 FreedesktopTrash::countItems() const {
    qint64 count = 0;
    for (const QByteArray& files : filesFolders()) {
        count += entriesOf(files).size();
    }
    return count;
}

std::optional<QString> FreedesktopTrash::emptyAll() const {
    QString firstError;
    auto note = [&firstError](const QString& error) {
        if (firstError.isEmpty()) {
            firstError = error;
        }
    };
    for (const QByteArray& trash : trashFolders()) {
        const QByteArray files = joined(trash, "files");
        const QByteArray info = joined(trash, "info");
        for (const QByteArray& name : entriesOf(files)) {
            QString error;
            if (removeTree(joined(files, name), error)) {
                // The record goes only with its item, so nothing left in the trash loses its way back.
                ::unlink(joined(info, name + ".trashinfo").constData());
            } else {
                note(error);
            }
        }
        // Records whose item is gone already.
        for (const QByteArray& record : entriesOf(info)) {
            struct stat item {};
            if (record.endsWith(".trashinfo") && ::lstat(joined(files, record.chopped(10)).constData(), &item) != 0) {
                ::unlink(joined(info, record).constData());
            }
        }
        ::unlink(joined(trash, "directorysizes").constData());
    }
    if (firstError.isEmpty()) {
        return std::nullopt;
    }
    return firstError;
}

} // namespace tarrowin
