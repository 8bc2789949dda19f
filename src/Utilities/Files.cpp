#include "Utilities/Files.h"

#include "Platform/FolderIdentity.h"
#include "Utilities/AttributeWriter.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/DefaultAppleAttributes.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FullAttributeView.h"

#include <QSet>

#include <sys/stat.h>

namespace tarrowin {

namespace {

// False when the folder was counted into before (a link back to an ancestor).
bool firstVisit(const Path& folder, QSet<FolderIdentity>& visited)
{
    struct stat status {};
    if (::stat(folder.url().pathBytes().constData(), &status) != 0)
        return true; // not a folder of this machine's: nothing to go by
    const FolderIdentity identity{status.st_dev, status.st_ino};
    if (visited.contains(identity))
        return false;
    visited.insert(identity);
    return true;
}

Files::ContentCounts count(const Path& folder, bool recursing, QSet<FolderIdentity>& visited)
{
    Files::ContentCounts counts;
    FileSystem& system = folder.fileSystem();
    for (const Path& child : system.contentsOf(folder).value_or(QList<Path>{})) {
        if (!system.isDirectory(child)) {
            ++counts.files;
            continue;
        }
        if (!recursing)
            continue;
        ++counts.folders;
        if (firstVisit(child, visited)) {
            const Files::ContentCounts inner = count(child, recursing, visited);
            counts.files += inner.files;
            counts.folders += inner.folders;
        }
    }
    return counts;
}

} // namespace

std::optional<Files::Dates> Files::dates(const Path& path)
{
    const auto view = path.fileSystem().basicAttributes(path);
    if (!view)
        return std::nullopt;
    return Dates{view->creationDate(), view->lastModifiedDate(), view->lastAccessedDate()};
}

std::optional<QString> Files::comment(const Path& path)
{
    return DefaultAppleAttributes::readComment(path.url().pathBytes());
}

void Files::setComment(const Path& path, const std::optional<QString>& text)
{
    try {
        AttributeWriter::writeComment(path.url().pathBytes(), text);
    } catch (const FileSystemError&) {
        // Reported by nobody: the callers move old comments over in the background.
    }
}

std::optional<FileType> Files::type(const Path& path)
{
    const auto view = path.fileSystem().allAttributes(path);
    if (!view)
        return std::nullopt;
    if (view->isAlias())
        return FileType::alias;
    if (view->isPackage())
        return FileType::package;
    if (view->isSymbolicLink())
        return FileType::symbolicLink;
    if (view->isDirectory())
        return FileType::directory;
    return FileType::regular;
}

std::optional<Files::ContentCounts> Files::countContents(const Path& path, bool recursing)
{
    FileSystem& system = path.fileSystem();
    if (!system.exists(path))
        return std::nullopt;
    if (!system.isDirectory(path))
        return ContentCounts{};
    QSet<FolderIdentity> visited;
    firstVisit(path, visited);
    return count(path, recursing, visited);
}

} // namespace tarrowin
