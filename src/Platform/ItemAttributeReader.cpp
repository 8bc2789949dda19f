/*
 * Asks the item for an attribute first and turns to its sidecar only when that read fails, keeping
 * the parsed sidecar for later calls.
 */
#include "Platform/ItemAttributeReader.h"

#include "Platform/ExtendedAttributes.h"

#include <cerrno>

namespace tarrowin {

ItemAttributeReader::ItemAttributeReader(QByteArray itemPath) : m_itemPath(std::move(itemPath)) {}

std::optional<QByteArray> ItemAttributeReader::read(const QString& name) {
    try {
        return ExtendedAttributes::read(m_itemPath, name);
    } catch (const FileSystemError& error) {
        // "user.com.apple.FinderInfo" becomes "com.apple.FinderInfo", the form the sidecar is
        // asked for.
        const QString bare = name.startsWith(QLatin1String("user.")) ? name.mid(5) : name;
        if ((error.code() != ENODATA && error.code() != ENOTSUP) || !bare.startsWith(QLatin1String("com.apple.")))
            return std::nullopt;
        return sidecarValue(bare.toUtf8());
    }
}

std::optional<QByteArray> ItemAttributeReader::sidecarValue(const QByteArray& name) {
    if (!m_sidecarRead) {
        // Set before the read, so an item without a sidecar is not looked up again.
        m_sidecarRead = true;
        m_sidecar = AppleDoubleSidecar::read(m_itemPath);
    }
    if (!m_sidecar)
        return std::nullopt;
    return m_sidecar->value(name);
}

} // namespace tarrowin
