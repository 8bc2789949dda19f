#include "Utilities/Files.h"

#include "Platform/FolderWalk.h"
#include "Platform/WalkBoundary.h"
#include "Utilities/AttributeWriter.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/DefaultAppleAttributes.h"
#include "Utilities/DefaultFileSystem.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FullAttributeView.h"

#include <sys/stat.h>

namespace tarrowin {

namespace {

// Whether the count goes into a folder it met: never through a symbolic link, into no folder twice, and not
// onto pseudo or network file systems. Folders of another file system than this machine's are always entered.
bool mayEnter(const Path& folder, std::optional<WalkBoundary>& boundary) {
    struct stat status {};
    if (!boundary || ::lstat(folder.url().pathBytes().constData(), &status) != 0)
        return true;
    return !S_ISLNK(status.st_mode) && boundary->mayEnter(status);
}

Files::ContentCounts count(const Path& folder, bool recursing, std::optional<WalkBoundary>& boundary) {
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
        if (mayEnter(child, boundary)) {
            const Files::ContentCounts inner = count(child, recursing, boundary);
            counts.files += inner.files;
            counts.folders += inner.folders;
        }
    }
    return counts;
}

} // namespace

std::optional<Files::Dates> Files::dates(const Path& path) {
    const auto view = path.fileSystem().basicAttributes(path);
    if (!view)
        return std::nullopt;
    return Dates{view->creationDate(), view->lastModifiedDate(), view->lastAccessedDate()};
}

std::optional<QString> Files::comment(const Path& path) {
    return DefaultAppleAttributes::readComment(path.url().pathBytes());
}

void Files::setComment(const Path& path, const std::optional<QString>& text) {
    try {
        AttributeWriter::writeComment(path.url().pathBytes(), text);
    } catch (const FileSystemError&) {
        // Reported by nobody: the callers move old comments over in the background.
    }
}

std::optional<FileType> Files::type(const Path& path) {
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

std::optional<Files::ContentCounts> Files::countContents(const Path& path, bool recursing) {
    FileSystem& system = path.fileSystem();
    if (!system.exists(path))
        return std::nullopt;
    if (!system.isDirectory(path))
        return ContentCounts{};
    // The machine's own files are walked by descriptor, from the types the listing gives: deep trees and
    // hundreds of thousands of files are counted without a status read for each file.
    if (dynamic_cast<DefaultFileSystem*>(&system) != nullptr) {
        const auto totals = FolderWalk::walk(path.url().pathBytes(), FolderWalk::Measure::counts, recursing);
        if (!totals)
            return std::nullopt;
        return ContentCounts{totals->files, totals->folders};
    }
    std::optional<WalkBoundary> boundary;
    struct stat start {};
    if (::stat(path.url().pathBytes().constData(), &start) == 0)
        boundary.emplace(start);
    return count(path, recursing, boundary);
}

} // namespace tarrowin
