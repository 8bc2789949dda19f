/*
 * Answers questions about an item's dates, type and flags from one reading, taken when the view is
 * made. The factory reads the item, the constructor works out the hidden, package and resource
 * fork values from that reading, and the getters then answer from memory. Only the total size may
 * go back to the disk.
 */
#include "Utilities/DefaultBasicAttributes.h"

#include "Platform/FolderWalk.h"
#include "Utilities/FileSystem.h"

namespace tarrowin {

std::shared_ptr<DefaultBasicAttributes> DefaultBasicAttributes::make(const Path& path) {
    // This check follows links while the snapshot describes the link itself, so a link with a
    // missing target ends here even though the link could be read.
    if (!path.fileSystem().exists(path))
        return nullptr;
    std::optional<ItemSnapshot> snapshot = ItemSnapshot::read(path);
    if (!snapshot)
        return nullptr;
    return std::make_shared<DefaultBasicAttributes>(std::move(*snapshot));
}

DefaultBasicAttributes::DefaultBasicAttributes(ItemSnapshot snapshot)
    : m_snapshot(std::move(snapshot)),
      m_isInvisible(m_snapshot.isHidden()),
      m_isPackage(m_snapshot.isPackage()),
      m_resourceForkSize(m_snapshot.resourceForkSize()) {
    // Members are set in declaration order, so m_snapshot must stay declared first: the other
    // three are worked out from it before its attributes are dropped here.
    m_snapshot.attributes.reset();
}

std::optional<FileTime> DefaultBasicAttributes::creationDate() const { return m_snapshot.status.birthTime; }

FileTime DefaultBasicAttributes::lastModifiedDate() const { return m_snapshot.status.modificationTime; }

FileTime DefaultBasicAttributes::lastAccessedDate() const { return m_snapshot.status.accessTime; }

bool DefaultBasicAttributes::isDirectory() const { return m_snapshot.status.isDirectory(); }

bool DefaultBasicAttributes::isSymbolicLink() const { return m_snapshot.status.isSymbolicLink(); }

bool DefaultBasicAttributes::isRegularFile() const { return m_snapshot.status.isRegularFile(); }

bool DefaultBasicAttributes::isOther() const { return !isDirectory() && !isSymbolicLink() && !isRegularFile(); }

bool DefaultBasicAttributes::isInvisible() const { return m_isInvisible; }

bool DefaultBasicAttributes::isExtensionHidden() const {
    return m_snapshot.finderInfo.hasFlag(FinderInfo::extensionHiddenFlag);
}

FileSize DefaultBasicAttributes::totalSize() const {
    // The fork is added to both figures: 1000 bytes with 4096 allocated and a fork of 200 give
    // 1200 and 4296.
    if (isRegularFile())
        return {m_snapshot.status.size + m_resourceForkSize, m_snapshot.status.allocatedSize + m_resourceForkSize};
    if (isDirectory() || m_isPackage) {
        // A walk that could not finish has no total: a part of one would read as the folder's size.
        const std::optional<qint64> total = FolderWalk::totalSize(m_snapshot.path.url().pathBytes());
        return total ? FileSize{*total, *total} : FileSize::Unknown;
    }
    return FileSize::Unknown;
}

} // namespace tarrowin
