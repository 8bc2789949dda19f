/*
 * Serves an item's Finder-style metadata, mostly from a snapshot read once when the object is
 * made. Type and creator codes, the lock state, tags, kind and a regular file's sizes therefore
 * stay as they were at that moment. The comment, stationery flag, icon, extended attributes and
 * the size of anything but a regular file are fetched by path on each call, so they can reflect
 * later changes on disk.
 */
#include "Utilities/DefaultAppleAttributes.h"

#include "Components/MainThread.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FileKinds.h"
#include "Platform/ItemTagNames.h"
#include "Platform/PropertyListText.h"
#include "Platform/Workspace.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FinderLabels.h"
#include "Utilities/FourCharCode.h"

namespace tarrowin {

// Gives null when no snapshot can be read, so callers have to test the result.
std::shared_ptr<DefaultAppleAttributes> DefaultAppleAttributes::make(const Path& path) {
    std::optional<ItemSnapshot> snapshot = ItemSnapshot::read(path);
    if (!snapshot)
        return nullptr;
    return std::make_shared<DefaultAppleAttributes>(std::move(*snapshot));
}

// The initialisers read m_snapshot, not the parameter, which has been moved from. Members are
// initialised in declaration order, so m_snapshot must stay declared ahead of the others.
DefaultAppleAttributes::DefaultAppleAttributes(ItemSnapshot snapshot)
    : m_snapshot(std::move(snapshot)),
      m_tagNames(ItemTagNames::read(m_snapshot.attributeReader())),
      m_kind(FileKinds::kind(m_snapshot.path.url().pathBytes(), m_snapshot.status.mode)),
      m_isAlias(m_snapshot.isAlias()),
      m_isPackage(m_snapshot.isPackage()),
      m_resourceForkSize(m_snapshot.resourceForkSize()) {
    // Released only after the initialisers have drawn on the snapshot; a further value that needs
    // these attributes has to be computed up there too.
    m_snapshot.attributes.reset();
}

std::optional<QString> DefaultAppleAttributes::readComment(const QByteArray& itemPath) {
    const std::optional<QByteArray> bytes =
        ExtendedAttributes::readWithSidecar(itemPath, QString::fromLatin1(FinderCommentPropertyName));
    if (!bytes)
        return std::nullopt;
    return PropertyListText::decode(*bytes);
}

std::optional<QString> DefaultAppleAttributes::comments() const {
    return readComment(m_snapshot.path.url().pathBytes());
}

bool DefaultAppleAttributes::isStationary() const {
    return FinderInfo::read(m_snapshot.path.url().pathBytes()).hasFlag(FinderInfo::stationeryFlag);
}

QIcon DefaultAppleAttributes::icon() const {
    // Icons come from the desktop theme, which only the GUI thread may ask; copies are made on any thread.
    QIcon icon;
    const QByteArray itemPath = m_snapshot.path.url().pathBytes();
    // The lambda writes to locals through references, which relies on the call not returning
    // before it has run.
    MainThread::runAndWait([&icon, &itemPath] { icon = Workspace::icon(itemPath); });
    return icon;
}

std::optional<QString> DefaultAppleAttributes::creatorCode() const {
    return FourCharCode::text(m_snapshot.finderInfo.creatorCode());
}

std::optional<QString> DefaultAppleAttributes::typeCode() const {
    return FourCharCode::text(m_snapshot.finderInfo.typeCode());
}

QSet<FinderTag> DefaultAppleAttributes::tags() const {
    QSet<FinderTag> tags;
    if (m_tagNames.isEmpty())
        return tags;
    QStringList names;
    for (const QString& name : m_tagNames)
        names.append(name.normalized(QString::NormalizationForm_D));
    // Both sides are compared in decomposed form, so an accented letter stored as one code point
    // matches the same letter stored as base plus accent. Names that match no known label are
    // dropped.
    for (const FinderTag& known : finderLabels(false)) {
        if (names.contains(known.name().normalized(QString::NormalizationForm_D)))
            tags.insert(known);
    }
    return tags;
}

std::optional<QString> DefaultAppleAttributes::kind() const {
    // A value is always returned, since an undetermined kind gets the fallback text.
    return m_kind.value_or(QStringLiteral("Unrecognized File Type"));
}

bool DefaultAppleAttributes::isLocked() const { return m_snapshot.status.isImmutable; }

FileSize DefaultAppleAttributes::dataSize() const {
    if (m_snapshot.status.isRegularFile())
        return {m_snapshot.status.size, m_snapshot.status.allocatedSize};
    const Path& path = m_snapshot.path;
    if (const auto basic = path.fileSystem().basicAttributes(path))
        return basic->totalSize();
    return FileSize::Unknown;
}

std::optional<FileSize> DefaultAppleAttributes::resourceSize() const {
    // An empty fork is reported as absent, not as size zero.
    if (!m_snapshot.status.isRegularFile() || m_resourceForkSize == 0)
        return std::nullopt;
    // The fork's one known size fills both the size and the allocated size.
    return FileSize{m_resourceForkSize, m_resourceForkSize};
}

bool DefaultAppleAttributes::hasExtendedAttribute(const QString& name) const {
    // Reads the whole value just to learn whether it exists, so a caller that needs the value too
    // should call extendedAttribute once.
    return extendedAttribute(name).has_value();
}

std::optional<QByteArray> DefaultAppleAttributes::extendedAttribute(const QString& name) const {
    return ExtendedAttributes::readWithSidecar(m_snapshot.path.url().pathBytes(), name);
}

} // namespace tarrowin
