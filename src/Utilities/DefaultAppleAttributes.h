#pragma once

#include "Utilities/AppleAttributeView.h"
#include "Utilities/ItemSnapshot.h"

#include <QStringList>

#include <memory>

namespace tarrowin {

// The Finder view the default file system makes. The comment, the stationery flag, the icon, the label list
// behind the tags, a folder's data size and the named attributes are read on every call.
class DefaultAppleAttributes : public AppleAttributeView {
public:
    // Made without asking whether the item exists, so a broken link has a Finder view.
    static std::shared_ptr<DefaultAppleAttributes> make(const Path& path);

    explicit DefaultAppleAttributes(ItemSnapshot snapshot);

    // The comment of an item's attribute: a property list of one text, binary or XML.
    static std::optional<QString> readComment(const QByteArray& itemPath);

    std::optional<QString> comments() const override;
    bool isStationary() const override;
    QIcon icon() const override;
    std::optional<QString> creatorCode() const override;
    std::optional<QString> typeCode() const override;
    QSet<FinderTag> tags() const override;
    std::optional<QString> kind() const override;
    bool isLocked() const override;
    bool isNameLocked() const override { return false; }
    bool isAlias() const override { return m_isAlias; }
    bool isPackage() const override { return m_isPackage; }
    std::optional<FileTime> lastBackupDate() const override { return std::nullopt; }
    FileSize dataSize() const override;
    std::optional<FileSize> resourceSize() const override;
    bool hasExtendedAttribute(const QString& name) const override;
    std::optional<QByteArray> extendedAttribute(const QString& name) const override;

private:
    ItemSnapshot m_snapshot;
    QStringList m_tagNames;
    std::optional<QString> m_kind;
    bool m_isAlias;
    bool m_isPackage;
    qint64 m_resourceForkSize;
};

} // namespace tarrowin
