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
Qt::DropAction offeredAction(const QDropEvent& event)
{
    return event.proposedAction() == Qt::LinkAction ? Qt::LinkAction : Qt::CopyAction;
}

// The file a URL names on this machine, in the file system's bytes; absent for anything else.
std::optional<FileUrl> localFile(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile()) {
        return std::nullopt;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host != QStringLiteral("localhost") &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    // The percent-encoded path keeps the bytes of a name that is not UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/')) {
        return std::nullopt;
    }
    return FileUrl::fromPathBytes(bytes);
}

} // namespace

FileDropDestination::FileDropDestination(QWidget* parent) : QWidget(parent)
{
    LOG_DEBUG("registering for modern pasteboard types...");
    setAcceptDrops(true);
}

std::vector<FileUrl> FileDropDestination::droppedFiles(const QMimeData& data)
{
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
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        // A text that is no address contributes nothing.
        if (!url.isValid() || url.scheme().isEmpty()) {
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

void FileDropDestination::dragEnterEvent(QDragEnterEvent* event)
{
    LOG_DEBUG("dragging entered view.");
    event->setDropAction(offeredAction(*event));
    event->accept();
}

void FileDropDestination::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(offeredAction(*event));
    event->accept();
}

void FileDropDestination::dropEvent(QDropEvent* event)
{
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
