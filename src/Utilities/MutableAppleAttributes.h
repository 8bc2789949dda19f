#pragma once

#include "Utilities/AppleAttributeView.h"

namespace tarrowin {

// An editable copy of a Finder view. Every assignment sets hasChanges, also when the value is the same;
// nothing clears it. The alias and package flags and the sizes are fixed when the copy is made. A copy holds
// no extended attributes.
class MutableAppleAttributes : public AppleAttributeView {
public:
    // Reads each property of the view once, the live ones included (a folder's data size walks it once).
    explicit MutableAppleAttributes(const AppleAttributeView& view);

    bool hasChanges() const { return m_hasChanges; }

    std::optional<QString> comments() const override { return m_comments; }
    bool isStationary() const override { return m_isStationary; }
    QIcon icon() const override { return m_icon; }
    std::optional<QString> creatorCode() const override { return m_creatorCode; }
    std::optional<QString> typeCode() const override { return m_typeCode; }
    QSet<FinderTag> tags() const override { return m_tags; }
    std::optional<QString> kind() const override { return m_kind; }
    bool isLocked() const override { return m_isLocked; }
    bool isNameLocked() const override { return m_isNameLocked; }
    bool isAlias() const override { return m_isAlias; }
    bool isPackage() const override { return m_isPackage; }
    std::optional<FileTime> lastBackupDate() const override { return m_lastBackupDate; }
    FileSize dataSize() const override { return m_dataSize; }
    std::optional<FileSize> resourceSize() const override { return m_resourceSize; }
    bool hasExtendedAttribute(const QString&) const override { return false; }
    std::optional<QByteArray> extendedAttribute(const QString&) const override { return std::nullopt; }

    void setComments(std::optional<QString> comments);
    void setStationary(bool stationary);
    void setIcon(QIcon icon);
    void setCreatorCode(std::optional<QString> code);
    void setTypeCode(std::optional<QString> code);
    void setTags(QSet<FinderTag> tags);
    void insertTag(const FinderTag& tag);
    void removeTag(const FinderTag& tag);
    void setKind(std::optional<QString> kind);
    void setLocked(bool locked);
    void setNameLocked(bool locked);
    void setLastBackupDate(std::optional<FileTime> date);

private:
    std::optional<QString> m_comments;
    bool m_isStationary;
    QIcon m_icon;
    std::optional<QString> m_creatorCode;
    std::optional<QString> m_typeCode;
    QSet<FinderTag> m_tags;
    std::optional<QString> m_kind;
    bool m_isLocked;
    bool m_isNameLocked;
    bool m_isAlias;
    bool m_isPackage;
    std::optional<FileTime> m_lastBackupDate;
    FileSize m_dataSize;
    std::optional<FileSize> m_resourceSize;
    bool m_hasChanges = false;
};

} // namespace tarrowin
