#include "ListWindow/FileDropDestination.h"

#include "Components/Concurrency.h"
#include "Components/LogBackend.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QSysInfo>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

namespace tarrowin {

namespace {

const QString uriListType = QStringLiteral("text/uri-list");
const QString textType = QStringLiteral("text/plain");

// A copy unless the dragging program asks for a link; a move is never offered.
Qt::DropAction offeredAction(const QDropEvent& event) {
    return event.proposedAction() == Qt::LinkAction ? Qt::LinkAction : Qt::CopyAction;
}

// Whether a name within the encoded path decodes to bytes that would split it or cut it short: "%2F" would make a
// name into two, "%00" would end the path early in every system call, so the file named would be another one.
bool holdsHiddenSeparator(const QByteArray& encodedPath) {
    for (const QByteArray& segment : encodedPath.split('/')) {
        const QByteArray name = QByteArray::fromPercentEncoding(segment);
        if (name.contains('/') || name.contains('\0')) {
            return true;
        }
    }
    return false;
}

// The file a URL names on this machine, in the file system's bytes; absent for anything else.
std::optional<FileUrl> localFile(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) {
        return std::nullopt;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host != QStringLiteral("localhost") &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    // The percent-encoded path keeps the bytes of a name that is not UTF-8.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (!bytes.startsWith('/')) {
        return std::nullopt;
    }
    if (holdsHiddenSeparator(encoded)) {
        LOG_WARNING("refused a dropped file whose name holds a NUL or a \"/\". url={}", QString::fromLatin1(encoded));
        return std::nullopt;
    }
    return FileUrl::fromPathBytes(bytes);
}

// A line of dropped text that is an absolute path, taken as the file system's bytes.
std::optional<FileUrl> pathLine(const QByteArray& line) {
    if (!line.startsWith('/')) {
        return std::nullopt;
    }
    if (line.contains('\0')) {
        LOG_WARNING("refused a dropped path that holds a NUL. path={}",
                    QString::fromUtf8(line.left(line.indexOf('\0'))));
        return std::nullopt;
    }
    return FileUrl::fromPathBytes(line);
}

} // namespace

FileDropDestination::FileDropDestination(QWidget* parent) : QWidget(parent) {
    LOG_DEBUG("registering for modern pasteboard types...");
    setAcceptDrops(true);
}

std::vector<FileUrl> FileDropDestination::droppedFiles(const QMimeData& data) {
    QString type;
    if (data.hasFormat(uriListType)) {
        type = uriListType;
    } else if (data.hasFormat(textType)) {
        type = textType;
    } else {
        LOG_WARNING("no supported pasteboard type available.");
        return {};
    }
    LOG_DEBUG("pasteboard available type => {}", type);
    const QByteArray bytes = data.data(type);
    QList<QByteArray> lines;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        // A URI list may carry comments.
        if (!line.isEmpty() && !(type == uriListType && line.startsWith('#'))) {
            lines.append(line);
        }
    }
    if (lines.isEmpty()) {
        LOG_WARNING("no results for available type");
        return {};
    }
    LOG_DEBUG("found results. {}", QString::fromUtf8(lines.join(' ')));
    std::vector<FileUrl> files;
    for (const QByteArray& line : lines) {
        // Dropped text may hold paths, one to a line, as a terminal or an editor copies them.
        if (type == textType && line.startsWith('/')) {
            if (const auto file = pathLine(line)) {
                files.push_back(*file);
            }
            continue;
        }
        // Tolerant: a space left unencoded in a URL still names the path it spells.
        const QUrl url = QUrl::fromEncoded(line, QUrl::TolerantMode);
        // A text that is no address contributes nothing.
        if (!url.isValid() || url.scheme().isEmpty()) {
            LOG_DEBUG("dropped text is no address. text={}", QString::fromUtf8(line));
            continue;
        }
        if (const auto file = localFile(url)) {
            files.push_back(*file);
        } else {
            LOG_WARNING("unsupported entry type. type={}", url.scheme());
        }
    }
    return files;
}

void FileDropDestination::dragEnterEvent(QDragEnterEvent* event) {
    LOG_DEBUG("dragging entered view.");
    event->setDropAction(offeredAction(*event));
    event->accept();
}

void FileDropDestination::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(offeredAction(*event));
    event->accept();
}

void FileDropDestination::dropEvent(QDropEvent* event) {
    LOG_DEBUG("drag operation triggered.");
    std::vector<FileUrl> files = event->mimeData() ? droppedFiles(*event->mimeData()) : std::vector<FileUrl>();
    if (files.empty()) {
        LOG_DEBUG("no files dropped");
        event->ignore();
        return;
    }
    event->setDropAction(offeredAction(*event));
    event->accept();
    Concurrency::runInBackground([delegate = m_delegate, files = std::move(files)] {
        if (const auto alive = delegate.lock()) {
            alive->dropped(files);
        }
    });
}

} // namespace tarrowin
