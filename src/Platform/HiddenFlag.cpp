#include "Platform/HiddenFlag.h"

#include "Platform/FileSystemError.h"
#include "Platform/PathBytes.h"

#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

QByteArray listPath(const QByteArray& folder)
{
    return (folder.endsWith('/') ? folder : folder + '/') + HiddenFlag::listName;
}

// The file as it stands; a missing file is empty, any other failure is reported.
QByteArray readList(const QByteArray& folder, bool* failed)
{
    *failed = false;
    const int descriptor = ::open(listPath(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *failed = errno != ENOENT;
        return {};
    }
    QByteArray contents;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            *failed = true;
        if (got <= 0)
            break;
        contents.append(buffer, got);
    }
    ::close(descriptor);
    return contents;
}

void writeAll(int descriptor, const QByteArray& bytes, const QByteArray& path)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw FileSystemError::fromErrno(errno, QString::fromUtf8(path));
        written += put;
    }
}

// Writes a temporary file beside the list and renames it over the list, so a reader sees the old or the
// new list and never a part of one.
void replaceList(const QByteArray& folder, const QByteArray& contents)
{
    const QByteArray target = listPath(folder);
    struct stat existing {};
    const mode_t mode = ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 0777) : 0644;
    QByteArray temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
        temporary = target + ".tarrowin-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST)
            throw FileSystemError::fromErrno(errno, QString::fromUtf8(target));
    }
    if (descriptor < 0)
        throw FileSystemError::fromErrno(EEXIST, QString::fromUtf8(target));
    try {
        writeAll(descriptor, contents, target);
        if (::fchmod(descriptor, mode) != 0 || ::fsync(descriptor) != 0)
            throw FileSystemError::fromErrno(errno, QString::fromUtf8(target));
    } catch (...) {
        ::close(descriptor);
        ::unlink(temporary.constData());
        throw;
    }
    if (::close(descriptor) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw FileSystemError::fromErrno(error, QString::fromUtf8(target));
    }
}

} // namespace

bool HiddenFlag::isDotName(const QByteArray& name)
{
    return name.startsWith('.');
}

QList<QByteArray> HiddenFlag::listedNames(const QByteArray& folder)
{
    bool failed = false;
    QList<QByteArray> names;
    for (const QByteArray& line : readList(folder, &failed).split('\n')) {
        if (!line.isEmpty())
            names.append(line);
    }
    return names;
}

bool HiddenFlag::isListed(const QByteArray& itemPath)
{
    const QByteArray path = PathBytes::withoutTrailingSlashes(itemPath);
    if (path == "/")
        return false;
    return listedNames(PathBytes::folderOf(path)).contains(PathBytes::nameOf(path));
}

bool HiddenFlag::isHidden(const QByteArray& itemPath)
{
    return isDotName(PathBytes::nameOf(PathBytes::withoutTrailingSlashes(itemPath))) || isListed(itemPath);
}

void HiddenFlag::setListed(const QByteArray& itemPath, bool listed)
{
    const QByteArray path = PathBytes::withoutTrailingSlashes(itemPath);
    const QByteArray name = PathBytes::nameOf(path);
    if (path == "/" || name.isEmpty())
        throw FileSystemError(EINVAL, QStringLiteral("The root folder cannot be hidden or shown."));
    if (!listed && isDotName(name))
        throw FileSystemError(EINVAL, QStringLiteral("“%1” begins with a dot and stays hidden; rename it to show it.")
                                          .arg(QString::fromUtf8(name)));
    if (listed && isDotName(name))
        return;
    if (listed && name.contains('\n'))
        throw FileSystemError(EINVAL, QStringLiteral("“%1” holds a line break and cannot be listed as hidden.")
                                          .arg(QString::fromUtf8(name)));
    const QByteArray folder = PathBytes::folderOf(path);
    bool failed = false;
    const QByteArray contents = readList(folder, &failed);
    if (failed)
        throw FileSystemError::fromErrno(errno ? errno : EIO, QString::fromUtf8(listPath(folder)));
    QList<QByteArray> lines = contents.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const bool present = lines.contains(name);
    if (present == listed)
        return;
    if (listed)
        lines.append(name);
    else
        lines.removeAll(name);
    QByteArray updated = lines.join('\n');
    if (!lines.isEmpty())
        updated += '\n';
    replaceList(folder, updated);
}

} // namespace tarrowin
