/*
 * Carries out file operations on the local disk by turning each path into its URL's bytes and
 * handing them to system calls or the platform helpers. Reading goes through view objects that
 * take their own look at the item, and writing goes through AttributeWriter. Because nothing is
 * cached between calls, an item can change or vanish between two steps of one operation, and the
 * later steps have to cope with that.
 */
#include "Utilities/DefaultFileSystem.h"

#include "Components/LogBackend.h"
#include "Platform/DirectoryListing.h"
#include "Platform/ItemOperations.h"
#include "Platform/MountTable.h"
#include "Utilities/AllAttributesView.h"
#include "Utilities/AttributeWriter.h"
#include "Utilities/DefaultAppleAttributes.h"
#include "Utilities/DefaultBasicAttributes.h"
#include "Utilities/DefaultPosixAttributes.h"
#include "Utilities/MutableBasicAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

Path DefaultFileSystem::rootPath() { return Path(*this, FileUrl::fromBytesExactly("/")); }

bool DefaultFileSystem::exists(const Path& path) {
    struct stat status {};
    // An empty URL is turned down before the path is made absolute. Any failure of stat counts as
    // absence, so an item inside a folder that may not be searched does not exist for the caller.
    return !path.url().isEmpty() && ::stat(path.toAbsolutePath().url().pathBytes().constData(), &status) == 0;
}

void DefaultFileSystem::createFile(const Path& path) {
    // The mode 0666 is narrowed by the process's umask and applies only to a new file; an existing
    // one keeps its permissions and loses its contents. O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile by another thread.
    const int descriptor = ::open(path.url().pathBytes().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor >= 0)
        ::close(descriptor);
}

void DefaultFileSystem::createDirectory(const Path& path) {
    if (auto error = ItemOperations::createDirectory(path.url().pathBytes()))
        throw *error;
}

bool DefaultFileSystem::isDirectory(const Path& path) {
    struct stat status {};
    return !path.url().isEmpty() && ::stat(path.url().pathBytes().constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::shared_ptr<BasicAttributeView> DefaultFileSystem::basicAttributes(const Path& path) {
    return DefaultBasicAttributes::make(path);
}

std::shared_ptr<PosixFileAttributeView> DefaultFileSystem::posixAttributes(const Path& path) {
    return DefaultPosixAttributes::make(path);
}

std::shared_ptr<AppleAttributeView> DefaultFileSystem::finderAttributes(const Path& path) {
    return DefaultAppleAttributes::make(path);
}

std::shared_ptr<FullAttributeView> DefaultFileSystem::allAttributes(const Path& path) {
    if (!path.fileSystem().exists(path))
        return nullptr;
    auto basic = basicAttributes(path);
    auto posix = posixAttributes(path);
    auto finder = finderAttributes(path);
    // Each view read the item separately, so it may have gone after the check above or be readable
    // for one view and not another. A partial result is never handed out: one absent view makes
    // the whole absent.
    if (!basic || !posix || !finder)
        return nullptr;
    return std::make_shared<AllAttributesView>(std::move(basic), std::move(posix), std::move(finder));
}

std::optional<QString> DefaultFileSystem::volumeName(const Path& path) {
    if (!exists(path))
        return std::nullopt;
    // The mount is looked up in a table read for this call, so volumes mounted or removed since
    // the last call are taken into account.
    const std::optional<Mount> mount = MountTable::mountContaining(MountTable::read(), path.url().pathBytes());
    if (!mount)
        return std::nullopt;
    return MountTable::volumeName(*mount);
}

std::optional<FileSystemError> DefaultFileSystem::copy(const Path& from, const Path& to) {
    return ItemOperations::copy(from.url().pathBytes(), to.url().pathBytes());
}

MoveResult DefaultFileSystem::move(const Path& from, const Path& to) {
    QList<QByteArray> leftBehind;
    // The list is filled during the move and reaches the caller only on success; a failure carries
    // the error alone.
    if (auto error = ItemOperations::move(from.url().pathBytes(), to.url().pathBytes(), &leftBehind))
        return MoveResult::failure(*error);
    return MoveResult::success(std::move(leftBehind));
}

void DefaultFileSystem::updateBasicAttributes(const Path& path, const BasicAttributeView& values) {
    // Only a MutableBasicAttributes records what was changed. Any other view, or one without
    // changes, leaves the disk untouched and raises no error.
    const auto* copy = dynamic_cast<const MutableBasicAttributes*>(&values);
    if (copy == nullptr || !copy->hasChanges())
        return;
    AttributeWriter::writeBasic(path, *copy);
}

void DefaultFileSystem::updatePosixAttributes(const Path& path, const PosixFileAttributeView& values) {
    AttributeWriter::writePermissions(path, values.permissions());
}

void DefaultFileSystem::updateFinderAttributes(const Path& path, const AppleAttributeView& values) {
    // The writer is given the item's present state beside the wanted values, so the state is read
    // afresh here and not taken from an older view.
    const std::shared_ptr<DefaultAppleAttributes> current = DefaultAppleAttributes::make(path);
    if (!current)
        throw FileSystemError::fromErrno(ENOENT, path.description());
    AttributeWriter::writeFinder(path, *current, values);
}

std::optional<QList<Path>> DefaultFileSystem::contentsOf(const Path& directory) {
    // The check follows links, so a link to a folder is listed like the folder, with child paths
    // built under the link's own URL.
    if (!directory.fileSystem().isDirectory(directory))
        return std::nullopt;
    auto listing = DirectoryListing::list(directory.url().pathBytes());
    if (const auto* error = std::get_if<FileSystemError>(&listing)) {
        LOG_ERROR("failed to get directory contents. error={}", error->localizedDescription());
        return std::nullopt;
    }
    const auto& entries = std::get<QList<DirectoryEntry>>(listing);
    QList<Path> paths;
    paths.reserve(entries.size());
    for (const DirectoryEntry& entry : entries) {
        // An entry whose name cannot be appended to the folder's URL is left out, so the result
        // can be shorter than the listing.
        if (std::optional<FileUrl> url = directory.url().appending(entry.name, entry.isDirectory))
            paths.append(Path(*this, std::move(*url)));
    }
    return paths;
}

} // namespace tarrowin
