/*
 * Holds the Finder record as exactly 32 bytes and changes its big-endian fields in place. The
 * constructor brings input to that size, and the flag and word methods rely on it, as they index
 * without a check of their own. Writing replaces the whole attribute, so a change to one field
 * starts from a record that was read.
 */
#include "Platform/FinderInfo.h"

#include "Platform/AppleDoubleSidecar.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/ItemAttributeReader.h"

#include <cerrno>

namespace tarrowin {

FinderInfo::FinderInfo(const QByteArray& bytes) : m_bytes(bytes.left(recordSize)) {
    if (m_bytes.size() < recordSize)
        m_bytes.append(QByteArray(recordSize - m_bytes.size(), '\0'));
}

FinderInfo FinderInfo::read(const QByteArray& path) {
    ItemAttributeReader attributes(path);
    return read(attributes);
}

FinderInfo FinderInfo::read(ItemAttributeReader& attributes) {
    return FinderInfo(attributes.read(QString::fromLatin1(attributeName)).value_or(QByteArray()));
}

void FinderInfo::write(const QByteArray& path, const FinderInfo& info) {
    const QString name = QString::fromLatin1(attributeName);
    // A record left in the sidecar would show again once the item's own is gone: zeros keep it hidden.
    if (!info.isAllZero() || AppleDoubleSidecar::attribute(path, attributeName).has_value()) {
        ExtendedAttributes::write(path, name, info.bytes());
        return;
    }
    try {
        ExtendedAttributes::remove(path, name);
    } catch (const FileSystemError& error) {
        // ENODATA means the attribute was already absent, which is the result wanted.
        if (error.code() != ENODATA)
            throw;
    }
}

quint16 FinderInfo::flags() const {
    // The casts keep a byte of 0x80 or more from being sign-extended: 0x80 and 0x10 give 0x8010.
    return static_cast<quint16>((static_cast<quint8>(m_bytes[8]) << 8) | static_cast<quint8>(m_bytes[9]));
}

void FinderInfo::setFlag(quint16 flag, bool on) {
    const quint16 value = on ? (flags() | flag) : (flags() & ~flag);
    m_bytes[8] = static_cast<char>(value >> 8);
    m_bytes[9] = static_cast<char>(value & 0xFF);
}

quint32 FinderInfo::word(int offset) const {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<quint8>(m_bytes[offset + i]);
    return value;
}

void FinderInfo::setWord(int offset, quint32 value) {
    // The lowest byte goes last: 0x01020304 at offset 4 puts 0x04 in byte 7 and 0x01 in byte 4.
    for (int i = 3; i >= 0; --i) {
        m_bytes[offset + i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
}

} // namespace tarrowin
