#include "Platform/FreedesktopTrash.h"

#include "Components/LogBackend.h"
#include "Platform/DataFolder.h"
#include "Platform/DirectoryListing.h"
#include "Platform/PathBytes.h"
#include "Platform/TrashInfoRecord.h"
#include "Platform/TreeRemoval.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>
#include <cstring>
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

bool makeFolders(const QByteArray& path) { return QDir().mkpath(QFile::decodeName(path)); }

// A descriptor closed with its holder.
class OpenFolder {
public:
    explicit OpenFolder(int descriptor = -1) : m_descriptor(descriptor) {}
    OpenFolder(OpenFolder&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    OpenFolder& operator=(OpenFolder&& other) noexcept {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

// A trash is only what the user alone controls: a real folder (never reached through a link), owned by the user
// and, for a volume's trash, open to nobody else. It is opened relative to the folder above, so nothing swapped in
// by path afterwards can redirect what is put in it or removed from it. Made when missing and `create` is set.
enum class Creating { no, yes };
enum class Access { ownerOnly, any };

OpenFolder openPrivateFolder(int parent, const QByteArray& name, const QByteArray& path, Creating create, Access access,
                             QString& error) {
    if (create == Creating::yes && ::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        error = errorText(QStringLiteral("cannot create trash folder"), path, errno);
        return OpenFolder();
    }
    OpenFolder folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        const int code = errno == ELOOP ? ENOTDIR : errno;
        error = errorText(code == ENOTDIR ? QStringLiteral("trash folder is not a folder")
                                          : QStringLiteral("cannot open trash folder"),
                          path, code);
        return OpenFolder();
    }
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0) {
        error = errorText(QStringLiteral("cannot open trash folder"), path, errno);
        return OpenFolder();
    }
    if (status.st_uid != ::getuid()) {
        error = errorText(QStringLiteral("trash folder belongs to another user"), path, EPERM);
        return OpenFolder();
    }
    if (access == Access::ownerOnly && (status.st_mode & 07777) != 0700) {
        error = errorText(QStringLiteral("trash folder is open to other users"), path, EPERM);
        return OpenFolder();
    }
    return folder;
}

OpenFolder openFolderOf(const QByteArray& path) {
    return OpenFolder(::open(parentOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

OpenFolder openHomeTrash(const QByteArray& homeTrash, Creating create, QString& error) {
    const OpenFolder data = openFolderOf(homeTrash);
    if (!data.isOpen()) {
        error = errorText(QStringLiteral("cannot open trash folder"), homeTrash, errno);
        return OpenFolder();
    }
    return openPrivateFolder(data.get(), homeTrash.mid(homeTrash.lastIndexOf('/') + 1), homeTrash, create, Access::any,
                             error);
}

OpenFolder openVolumeTop(const QByteArray& top, QString& error) {
    OpenFolder folder(::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) {
        error = errorText(QStringLiteral("cannot open volume"), top, errno);
    }
    return folder;
}

// The user's folder in the volume's shared ".Trash", when the administrator made one: a real folder, sticky and
// owned by root, so no one else can take the user's folder away or put another in its place. Without one,
// `error` stays empty.
OpenFolder openSharedTrash(const OpenFolder& top, const QByteArray& topPath, Creating create, QByteArray& path,
                           QString& error) {
    path = joined(joined(topPath, ".Trash"), QByteArray::number(::getuid()));
    const OpenFolder shared(::openat(top.get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!shared.isOpen() || ::fstat(shared.get(), &status) != 0 || !(status.st_mode & S_ISVTX) || status.st_uid != 0) {
        return OpenFolder();
    }
    return openPrivateFolder(shared.get(), QByteArray::number(::getuid()), path, create, Access::ownerOnly, error);
}

OpenFolder openOwnVolumeTrash(const OpenFolder& top, const QByteArray& topPath, Creating create, QByteArray& path,
                              QString& error) {
    const QByteArray name = ".Trash-" + QByteArray::number(::getuid());
    path = joined(topPath, name);
    return openPrivateFolder(top.get(), name, path, create, Access::ownerOnly, error);
}

// The trash for items of the volume topped by `top`: the shared one when it can be used, else the volume's own
// ".Trash-UID". `path` tells which.
OpenFolder openVolumeTrash(const QByteArray& top, QByteArray& path, QString& error) {
    const OpenFolder topFolder = openVolumeTop(top, error);
    if (!topFolder.isOpen()) {
        return OpenFolder();
    }
    QString sharedError;
    OpenFolder shared = openSharedTrash(topFolder, top, Creating::yes, path, sharedError);
    if (shared.isOpen()) {
        return shared;
    }
    if (!sharedError.isEmpty()) {
        LOG_WARNING("shared trash of volume unusable. error={}", sharedError);
    }
    return openOwnVolumeTrash(topFolder, top, Creating::yes, path, error);
}

// The names in an open folder.
QList<QByteArray> entriesOf(int folder) {
    auto names = DirectoryListing::names(folder, {});
    return std::holds_alternative<QList<QByteArray>>(names) ? std::get<QList<QByteArray>>(names) : QList<QByteArray>();
}

// Every trash of the user that passes the checks, the home trash first, each with its path.
struct Trash {
    QByteArray path;
    OpenFolder folder;
};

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

namespace {

std::vector<Trash> openTrashes(const FreedesktopTrash::Places& places) {
    std::vector<Trash> trashes;
    const auto add = [&trashes](QByteArray path, OpenFolder folder) {
        if (!folder.isOpen()) {
            return;
        }
        for (const Trash& trash : trashes) {
            if (trash.path == path) {
                return;
            }
        }
        trashes.push_back(Trash{std::move(path), std::move(folder)});
    };
    QString ignored;
    add(places.homeTrash, openHomeTrash(places.homeTrash, Creating::no, ignored));
    for (const QByteArray& top : places.volumeTops()) {
        const OpenFolder topFolder = openVolumeTop(top, ignored);
        if (!topFolder.isOpen()) {
            continue;
        }
        QByteArray path;
        OpenFolder shared = openSharedTrash(topFolder, top, Creating::no, path, ignored);
        add(path, std::move(shared));
        OpenFolder own = openOwnVolumeTrash(topFolder, top, Creating::no, path, ignored);
        add(path, std::move(own));
    }
    return trashes;
}

} // namespace

FreedesktopTrash::Outcome FreedesktopTrash::moveToTrash(const QByteArray& givenPath) const {
    Outcome outcome;
    if (const auto refused = PathBytes::refusedPath(givenPath)) {
        outcome.error = QStringLiteral("cannot move to the trash: %1").arg(refused->localizedDescription());
        return outcome;
    }
    const QByteArray path = withoutTrailingSlashes(givenPath);
    struct stat item {};
    if (!path.startsWith('/') || ::lstat(path.constData(), &item) != 0) {
        outcome.error =
            errorText(QStringLiteral("cannot move to the trash"), path, path.startsWith('/') ? errno : EINVAL);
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
    OpenFolder trashFolder;
    QByteArray recordedPath = path;
    if (useHomeTrash) {
        trash = m_places.homeTrash;
        trashFolder = openHomeTrash(trash, Creating::yes, outcome.error);
    } else {
        trashFolder = openVolumeTrash(itemTop, trash, outcome.error);
        // A volume's trash records paths from the volume's top, so they stay right wherever it is mounted.
        recordedPath = itemTop == "/" ? path.mid(1) : path.mid(itemTop.size() + 1);
    }
    if (!trashFolder.isOpen()) {
        return outcome;
    }
    const QByteArray files = joined(trash, "files");
    const QByteArray info = joined(trash, "info");
    const OpenFolder filesFolder =
        openPrivateFolder(trashFolder.get(), "files", files, Creating::yes, Access::any, outcome.error);
    if (!filesFolder.isOpen()) {
        return outcome;
    }
    const OpenFolder infoFolder =
        openPrivateFolder(trashFolder.get(), "info", info, Creating::yes, Access::any, outcome.error);
    if (!infoFolder.isOpen()) {
        return outcome;
    }

    const QByteArray contents = TrashInfoRecord::make(recordedPath, QDateTime::currentDateTime());
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QByteArray trashedName = candidateName(name, attempt);
        const QByteArray recordName = trashedName + ".trashinfo";
        const QByteArray infoPath = joined(info, recordName);
        // The info file is made exclusively first: it reserves the name against other programs trashing now.
        const int descriptor = ::openat(infoFolder.get(), recordName.constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
            ::unlinkat(infoFolder.get(), recordName.constData(), 0);
            outcome.error = errorText(QStringLiteral("cannot write trash information"), infoPath, writeError);
            return outcome;
        }
        if (::renameat2(AT_FDCWD, path.constData(), filesFolder.get(), trashedName.constData(), RENAME_NOREPLACE) ==
            0) {
            outcome.trashedPath = joined(files, trashedName);
            return outcome;
        }
        const int moveError = errno;
        ::unlinkat(infoFolder.get(), recordName.constData(), 0);
        if (moveError == EEXIST) {
            continue;
        }
        outcome.error = errorText(QStringLiteral("cannot move to the trash"), path, moveError);
        return outcome;
    }
    outcome.error = errorText(QStringLiteral("no free name in the trash for"), path, EEXIST);
    return outcome;
}

QList<QByteArray> FreedesktopTrash::trashFolders() const {
    QList<QByteArray> folders;
    for (const Trash& trash : openTrashes(m_places)) {
        folders.append(trash.path);
    }
    return folders;
}

namespace {

OpenFolder openFilesFolder(const Trash& trash, const char* name, QString& error) {
    return openPrivateFolder(trash.folder.get(), name, joined(trash.path, name), Creating::no, Access::any, error);
}

} // namespace

QList<QByteArray> FreedesktopTrash::filesFolders() const {
    QList<QByteArray> folders;
    for (const Trash& trash : openTrashes(m_places)) {
        QString ignored;
        if (openFilesFolder(trash, "files", ignored).isOpen()) {
            folders.append(joined(trash.path, "files"));
        }
    }
    return folders;
}

qint64 FreedesktopTrash::countItems() const {
    qint64 count = 0;
    for (const Trash& trash : openTrashes(m_places)) {
        QString ignored;
        const OpenFolder files = openFilesFolder(trash, "files", ignored);
        if (files.isOpen()) {
            count += entriesOf(files.get()).size();
        }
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
    // A trashed folder keeps the modes it had: the user's own read-only folders are opened up to be emptied.
    TreeRemoval::Options removal;
    removal.openOwnFolders = true;
    for (const Trash& trash : openTrashes(m_places)) {
        QString error;
        const OpenFolder files = openFilesFolder(trash, "files", error);
        const OpenFolder info = openFilesFolder(trash, "info", error);
        if (files.isOpen()) {
            for (const QByteArray& name : entriesOf(files.get())) {
                if (auto failure = TreeRemoval::removeAll(files.get(), joined(trash.path, "files"), name, removal)) {
                    note(QStringLiteral("cannot delete %1").arg(failure->localizedDescription()));
                } else if (info.isOpen()) {
                    // The record goes only with its item, so nothing left in the trash loses its way back.
                    ::unlinkat(info.get(), (name + ".trashinfo").constData(), 0);
                }
            }
        }
        if (info.isOpen()) {
            // Records whose item is gone already.
            for (const QByteArray& record : entriesOf(info.get())) {
                struct stat item {};
                if (record.endsWith(".trashinfo") &&
                    (!files.isOpen() ||
                     ::fstatat(files.get(), record.chopped(10).constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)) {
                    ::unlinkat(info.get(), record.constData(), 0);
                }
            }
        }
        ::unlinkat(trash.folder.get(), "directorysizes", 0);
    }
    if (firstError.isEmpty()) {
        return std::nullopt;
    }
    return firstError;
}

} // namespace tarrowin
