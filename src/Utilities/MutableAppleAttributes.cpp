/*
 * Takes a snapshot of a view through its getters, then lets callers replace single values in
 * memory. Nothing here writes back to the view or to disk: a caller reads the edited values
 * through the same getters and asks hasChanges whether a setter has run.
 */
#include "Utilities/MutableAppleAttributes.h"

namespace tarrowin {

// The change flag is not in this list, so it keeps its default of false and a fresh copy reports
// no changes.
MutableAppleAttributes::MutableAppleAttributes(const AppleAttributeView& view)
    : m_comments(view.comments()),
      m_isStationary(view.isStationary()),
      m_icon(view.icon()),
      m_creatorCode(view.creatorCode()),
      m_typeCode(view.typeCode()),
      m_tags(view.tags()),
      m_kind(view.kind()),
      m_isLocked(view.isLocked()),
      m_isNameLocked(view.isNameLocked()),
      m_isAlias(view.isAlias()),
      m_isPackage(view.isPackage()),
      m_lastBackupDate(view.lastBackupDate()),
      m_dataSize(view.dataSize()),
      m_resourceSize(view.resourceSize()) {}

// std::nullopt is accepted and stored as an absent comment, which stays distinct from an empty
// string.
void MutableAppleAttributes::setComments(std::optional<QString> comments) {
    m_comments = std::move(comments);
    m_hasChanges = true;
}

void MutableAppleAttributes::setStationary(bool stationary) {
    m_isStationary = stationary;
    m_hasChanges = true;
}

void MutableAppleAttributes::setIcon(QIcon icon) {
    m_icon = std::move(icon);
    m_hasChanges = true;
}

void MutableAppleAttributes::setCreatorCode(std::optional<QString> code) {
    m_creatorCode = std::move(code);
    m_hasChanges = true;
}

void MutableAppleAttributes::setTypeCode(std::optional<QString> code) {
    m_typeCode = std::move(code);
    m_hasChanges = true;
}

void MutableAppleAttributes::setTags(QSet<FinderTag> tags) {
    m_tags = std::move(tags);
    m_hasChanges = true;
}

// A set holds a tag once, so inserting one that is already there leaves the set alone but still
// raises the flag.
void MutableAppleAttributes::insertTag(const FinderTag& tag) {
    m_tags.insert(tag);
    m_hasChanges = true;
}

// Removing a tag that is not in the set does nothing to it, yet still counts as a change.
void MutableAppleAttributes::removeTag(const FinderTag& tag) {
    m_tags.remove(tag);
    m_hasChanges = true;
}

void MutableAppleAttributes::setKind(std::optional<QString> kind) {
    m_kind = std::move(kind);
    m_hasChanges = true;
}

void MutableAppleAttributes::setLocked(bool locked) {
    m_isLocked = locked;
    m_hasChanges = true;
}

void MutableAppleAttributes::setNameLocked(bool locked) {
    m_isNameLocked = locked;
    m_hasChanges = true;
}

void MutableAppleAttributes::setLastBackupDate(std::optional<FileTime> date) {
    m_lastBackupDate = date;
    m_hasChanges = true;
}

} // namespace tarrowin
