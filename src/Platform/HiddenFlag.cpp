#include "Platform/HiddenFlag.h"

#include "Components/LogBackend.h"
#include "Platform/FileSystemError.h"
#include "Platform/PathBytes.h"
#include "Platform/SmallFile.h"

#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

QByteArray listPath(const QByteArray& folder) {
    return (folder.endsWith('/') ? folder : folder + '/') + HiddenFlag::listName;
}

// A list longer than this is not read: no folder needs it, and a planted one must not flood a window.
constexpr qint64 largestList = 1024 * 1024;

constexpr unsigned newListMode = 0644;

// The file as it stands; a missing file is empty. Anything but a regular file of at most `largestList` bytes,
// or a failed read, sets `error`. `mode` takes the permissions of the list read, or those of a new list.
QByteArray readList(const QByteArray& folder, int* error, unsigned* mode = nullptr) {
    unsigned permissions = newListMode;
    const std::optional<QByteArray> contents = SmallFile::read(listPath(folder), largestList, error, &permissions);
    if (*error == ENOENT)
        *error = 0;
    if (mode != nullptr)
        *mode = permissions & 0777;
    return contents.value_or(QByteArray());
}

// A line's name: a line ending in CR LF names what comes before the CR.
QByteArray nameOfLine(QByteArray line) {
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void writeAll(int descriptor, const QByteArray& bytes, const QByteArray& path) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put =
            ::write(descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw FileSystemError::fromErrno(errno, QString::fromUtf8(path));
        written += put;
    }
}

// Writes a temporary file beside the list and renames it over the list, so a reader sees the old or the
// new list and never a part of one. The mode is that of the list as it was read: looked up again by its name,
// it could be that of whatever a link planted since points at.
void replaceList(const QByteArray& folder, const QByteArray& contents, mode_t mode) {
    const QByteArray target = listPath(folder);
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

bool HiddenFlag::isDotName(const QByteArray& name) { return name.startsWith('.'); }

QList<QByteArray> HiddenFlag::parseList(const QByteArray& bytes) {
    QList<QByteArray> names;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray name = nameOfLine(bytes.mid(start, end - start));
        if (!name.isEmpty())
            names.append(name);
        start = end + 1;
    }
    return names;
}

QList<QByteArray> HiddenFlag::listedNames(const QByteArray& folder) {
    int error = 0;
    const QByteArray contents = readList(folder, &error);
    if (error != 0) {
        LOG_WARNING("hidden list not read. path=[{}] error={}", QString::fromUtf8(listPath(folder)),
                    QString::fromLocal8Bit(std::strerror(error)));
        return {};
    }
    return parseList(contents);
}

bool HiddenFlag::isListed(const QByteArray& itemPath) {
    const QByteArray path = PathBytes::withoutTrailingSlashes(itemPath);
    if (path == "/")
        return false;
    return listedNames(PathBytes::folderOf(path)).contains(PathBytes::nameOf(path));
}

bool HiddenFlag::isHidden(const QByteArray& itemPath) {
    return isDotName(PathBytes::nameOf(PathBytes::withoutTrailingSlashes(itemPath))) || isListed(itemPath);
}

bool HiddenFlag::setListed(const QByteArray& itemPath, bool listed) {
    const QByteArray path = PathBytes::withoutTrailingSlashes(itemPath);
    const QByteArray name = PathBytes::nameOf(path);
    if (path == "/" || name.isEmpty())
        throw FileSystemError(EINVAL, QStringLiteral("The root folder cannot be hidden or shown."));
    if (!listed && isDotName(name))
        throw FileSystemError(EINVAL, QStringLiteral("“%1” begins with a dot and stays hidden; rename it to show it.")
                                          .arg(QString::fromUtf8(name)));
    if (listed && isDotName(name))
        return false;
    if (listed && (name.contains('\n') || name.endsWith('\r')))
        throw FileSystemError(
            EINVAL,
            QStringLiteral("“%1” holds a line break and cannot be listed as hidden.").arg(QString::fromUtf8(name)));
    const QByteArray folder = PathBytes::folderOf(path);
    int error = 0;
    unsigned mode = newListMode;
    const QByteArray contents = readList(folder, &error, &mode);
    if (error != 0)
        throw FileSystemError::fromErrno(error, QString::fromUtf8(listPath(folder)));
    QList<QByteArray> lines = contents.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const auto names = [&name](const QByteArray& line) { return nameOfLine(line) == name; };
    const bool present = std::any_of(lines.cbegin(), lines.cend(), names);
    if (present == listed)
        return false;
    if (listed)
        lines.append(name);
    else
        lines.removeIf(names);
    QByteArray updated = lines.join('\n');
    if (!lines.isEmpty())
        updated += '\n';
    replaceList(folder, updated, mode);
    return true;
}

} // namespace tarrowin
