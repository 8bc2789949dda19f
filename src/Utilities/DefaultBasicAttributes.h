#pragma once

#include "Utilities/BasicAttributeView.h"
#include "Utilities/ItemSnapshot.h"

#include <memory>

namespace tarrowin {

// The basic view the default file system makes: a snapshot, except the total size of a folder or package,
// which is walked on every call.
class DefaultBasicAttributes : public BasicAttributeView {
public:
    // Absent when nothing exists at the path (links followed) or the item cannot be read.
    static std::shared_ptr<DefaultBasicAttributes> make(const Path& path);

    explicit DefaultBasicAttributes(ItemSnapshot snapshot);

    std::optional<FileTime> creationDate() const override;
    FileTime lastModifiedDate() const override;
    FileTime lastAccessedDate() const override;
    bool isDirectory() const override;
    bool isSymbolicLink() const override;
    bool isRegularFile() const override;
    bool isOther() const override;
    bool isInvisible() const override;
    bool isExtensionHidden() const override;
    FileSize totalSize() const override;

private:
    ItemSnapshot m_snapshot;
    bool m_isInvisible;
    bool m_isPackage;
    qint64 m_resourceForkSize;
};

} // namespace tarrowin
