/*
 * Presents a basic, a POSIX and a Finder view as one full view by forwarding calls to whichever of
 * the three is responsible. It caches nothing, so a value is as fresh as the view behind it makes
 * it, and two calls may reflect different moments. The split follows the view interfaces rather
 * than the look of an attribute: invisibility and the hidden extension come from the basic view,
 * not the Finder one. Two attributes have fixed answers and reach no view.
 */
#pragma once

#include "Utilities/FullAttributeView.h"

#include <memory>

namespace tarrowin {

// The three views of one item joined; each attribute is answered by the view that owns it.
class AllAttributesView : public FullAttributeView {
public:
    // Shares ownership of the views, which therefore live at least as long as this object. None of
    // them may be null: the getters dereference them without a check. Nothing here verifies that
    // all three describe the same item, so the caller must pass matching ones.
    AllAttributesView(std::shared_ptr<BasicAttributeView> basic, std::shared_ptr<PosixFileAttributeView> posix,
                      std::shared_ptr<AppleAttributeView> finder)
        : m_basic(std::move(basic)), m_posix(std::move(posix)), m_finder(std::move(finder)) {}

    std::optional<FileTime> creationDate() const override { return m_basic->creationDate(); }
    FileTime lastModifiedDate() const override { return m_basic->lastModifiedDate(); }
    FileTime lastAccessedDate() const override { return m_basic->lastAccessedDate(); }
    bool isDirectory() const override { return m_basic->isDirectory(); }
    bool isSymbolicLink() const override { return m_basic->isSymbolicLink(); }
    bool isRegularFile() const override { return m_basic->isRegularFile(); }
    bool isOther() const override { return m_basic->isOther(); }
    bool isInvisible() const override { return m_basic->isInvisible(); }
    bool isExtensionHidden() const override { return m_basic->isExtensionHidden(); }
    // The total comes from the basic view, while `dataSize` and `resourceSize` below come from the
    // Finder view.
    FileSize totalSize() const override { return m_basic->totalSize(); }

    QString owner() const override { return m_posix->owner(); }
    QString group() const override { return m_posix->group(); }
    FilePermissions permissions() const override { return m_posix->permissions(); }

    std::optional<QString> comments() const override { return m_finder->comments(); }
    bool isStationary() const override { return m_finder->isStationary(); }
    QIcon icon() const override { return m_finder->icon(); }
    std::optional<QString> creatorCode() const override { return m_finder->creatorCode(); }
    std::optional<QString> typeCode() const override { return m_finder->typeCode(); }
    QSet<FinderTag> tags() const override { return m_finder->tags(); }
    std::optional<QString> kind() const override { return m_finder->kind(); }
    bool isLocked() const override { return m_finder->isLocked(); }
    // Fixed: the Finder view is not asked, so its own answer does not show through here.
    bool isNameLocked() const override { return false; }
    bool isAlias() const override { return m_finder->isAlias(); }
    bool isPackage() const override { return m_finder->isPackage(); }
    // Fixed as absent, again without asking the Finder view.
    std::optional<FileTime> lastBackupDate() const override { return std::nullopt; }
    FileSize dataSize() const override { return m_finder->dataSize(); }
    std::optional<FileSize> resourceSize() const override { return m_finder->resourceSize(); }
    bool hasExtendedAttribute(const QString& name) const override { return m_finder->hasExtendedAttribute(name); }
    std::optional<QByteArray> extendedAttribute(const QString& name) const override {
        return m_finder->extendedAttribute(name);
    }

private:
    std::shared_ptr<BasicAttributeView> m_basic;
    std::shared_ptr<PosixFileAttributeView> m_posix;
    std::shared_ptr<AppleAttributeView> m_finder;
};

} // namespace tarrowin
