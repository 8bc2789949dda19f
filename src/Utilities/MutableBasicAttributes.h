#pragma once

#include "Utilities/BasicAttributeView.h"

namespace tarrowin {

// An editable copy of a basic view. Every assignment sets hasChanges, also when the value is the same;
// nothing clears it. The kind flags and the total size are fixed when the copy is made.
class MutableBasicAttributes : public BasicAttributeView {
public:
    // Reads each member of the view once (a folder's total size walks it once).
    explicit MutableBasicAttributes(const BasicAttributeView& view);

    bool hasChanges() const { return m_hasChanges; }

    std::optional<FileTime> creationDate() const override { return m_creationDate; }
    FileTime lastModifiedDate() const override { return m_lastModifiedDate; }
    FileTime lastAccessedDate() const override { return m_lastAccessedDate; }
    bool isDirectory() const override { return m_isDirectory; }
    bool isSymbolicLink() const override { return m_isSymbolicLink; }
    bool isRegularFile() const override { return m_isRegularFile; }
    bool isOther() const override { return m_isOther; }
    bool isInvisible() const override { return m_isInvisible; }
    bool isExtensionHidden() const override { return m_isExtensionHidden; }
    FileSize totalSize() const override { return m_totalSize; }

    void setCreationDate(std::optional<FileTime> date);
    void setLastModifiedDate(FileTime date);
    void setLastAccessedDate(FileTime date);
    void setInvisible(bool invisible);
    void setExtensionHidden(bool hidden);

private:
    bool m_hasChanges = false;
    std::optional<FileTime> m_creationDate;
    FileTime m_lastModifiedDate;
    FileTime m_lastAccessedDate;
    bool m_isDirectory;
    bool m_isSymbolicLink;
    bool m_isRegularFile;
    bool m_isOther;
    bool m_isInvisible;
    bool m_isExtensionHidden;
    FileSize m_totalSize;
};

} // namespace tarrowin
