#include "Platform/Workspace.h"

#include "Components/LogBackend.h"
#include "Platform/FileManagerBus.h"
#include "Platform/FreedesktopTrash.h"
#include "Platform/IconThemes.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QMimeType>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <sys/stat.h>

namespace tarrowin {

namespace {

QUrl fileUrl(const QByteArray& path) { return QUrl::fromEncoded(FileManagerBus::fileUri(path).toLatin1()); }

QByteArray folderOf(const QByteArray& path) {
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/')) {
        trimmed.chop(1);
    }
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : trimmed.left(slash);
}

} // namespace

bool Workspace::openFile(const QByteArray& path, const std::optional<QString>& application) {
    if (application) {
        // The program gets the path as one argument; no shell sees either. An argument is text, which cannot
        // hold a name that is not UTF-8: such an item goes as its file URI, which keeps the exact bytes.
        const QString argument = QFile::decodeName(path);
        return QProcess::startDetached(
            *application, {QFile::encodeName(argument) == path ? argument : FileManagerBus::fileUri(path)});
    }
    return QDesktopServices::openUrl(fileUrl(path));
}

void Workspace::activateFileViewerSelecting(const QList<QByteArray>& paths) {
    if (paths.isEmpty()) {
        return;
    }
    const std::optional<QString> error = FileManagerBus::showItems(paths);
    if (!error) {
        return;
    }
    LOG_DEBUG("no file manager to reveal items, opening their folders. error={}", *error);
    QList<QByteArray> folders;
    for (const QByteArray& path : paths) {
        const QByteArray folder = folderOf(path);
        if (!folders.contains(folder)) {
            folders.append(folder);
            QDesktopServices::openUrl(fileUrl(folder));
        }
    }
}

Workspace::RecycleOutcome Workspace::recycle(const QList<QByteArray>& paths) {
    RecycleOutcome outcome;
    const FreedesktopTrash trash;
    for (const QByteArray& path : paths) {
        const FreedesktopTrash::Outcome result = trash.moveToTrash(path);
        if (result.succeeded()) {
            outcome.moved.append({path, result.trashedPath});
        } else if (!outcome.error) {
            outcome.error = result.error;
        }
    }
    return outcome;
}

QIcon Workspace::icon(const QByteArray& path) {
    static const QFileIconProvider provider;
    const QString name = QFile::decodeName(path);
    if (QFile::encodeName(name) == path) {
        // Without a desktop's platform theme the provider gives every file the same blank page: the kind's icon
        // comes from the icon theme, by the MIME type's icon, then its generic icon.
        prepareIconThemes();
        const QMimeType type = QMimeDatabase().mimeTypeForFile(QFileInfo(name));
        for (const QString& iconName : {type.iconName(), type.genericIconName()}) {
            if (QIcon::hasThemeIcon(iconName)) {
                return QIcon::fromTheme(iconName);
            }
        }
        return provider.icon(QFileInfo(name));
    }
    // A name that is not UTF-8 has no text form that reaches the item, so the item is asked for its kind by its
    // bytes and gets the icon of that kind.
    struct stat status {};
    const bool isFolder = ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    return provider.icon(isFolder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
}

} // namespace tarrowin
