/*
 * Copies the values of a basic view and edits the copy only, so the view and the item behind it
 * stay as they were. Each setter touches its own value and the shared change flag: a new
 * modification date does not move the access date.
 */
#include "Utilities/MutableBasicAttributes.h"

namespace tarrowin {

MutableBasicAttributes::MutableBasicAttributes(const BasicAttributeView& view)
    : m_creationDate(view.creationDate()),
      m_lastModifiedDate(view.lastModifiedDate()),
      m_lastAccessedDate(view.lastAccessedDate()),
      m_isDirectory(view.isDirectory()),
      m_isSymbolicLink(view.isSymbolicLink()),
      m_isRegularFile(view.isRegularFile()),
      m_isOther(view.isOther()),
      m_isInvisible(view.isInvisible()),
      m_isExtensionHidden(view.isExtensionHidden()),
      m_totalSize(view.totalSize()) {}

// std::nullopt records that there is no creation date; the other two dates are plain values and
// cannot be absent.
void MutableBasicAttributes::setCreationDate(std::optional<FileTime> date) {
    m_creationDate = date;
    m_hasChanges = true;
}

void MutableBasicAttributes::setLastModifiedDate(FileTime date) {
    m_lastModifiedDate = date;
    m_hasChanges = true;
}

void MutableBasicAttributes::setLastAccessedDate(FileTime date) {
    m_lastAccessedDate = date;
    m_hasChanges = true;
}

void MutableBasicAttributes::setInvisible(bool invisible) {
    m_isInvisible = invisible;
    m_hasChanges = true;
}

void MutableBasicAttributes::setExtensionHidden(bool hidden) {
    m_isExtensionHidden = hidden;
    m_hasChanges = true;
}

} // namespace tarrowin
