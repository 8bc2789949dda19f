/*
 * Finds an item's "._" companion file, checks its big-endian tables and answers questions about
 * the attributes inside. Reading goes from the item path to the sidecar path, then to the bytes,
 * then to parse(), which walks the entry table and hands the Finder information entry on to
 * parseAttributeBlock(). Apart from the 32 bytes of Finder information, values are kept as ranges
 * into the stored bytes. Each range is checked against the file's size before it is kept, and
 * value() relies on that when it slices.
 */
#include "Platform/AppleDoubleSidecar.h"

#include "Components/Logger.h"
#include "Platform/SmallFile.h"

#include <QtEndian>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

constexpr quint32 sidecarMagic = 0x00051607;
constexpr quint32 sidecarVersion = 0x00020000;
constexpr quint32 resourceForkEntry = 2;
constexpr quint32 finderInfoEntry = 9;
// The magic is at 0, the version at 4 and the two-byte entry count at 24, so the entry table
// starts at 26.
constexpr qsizetype headerSize = 26;
// Three 32-bit numbers: id, offset and length.
constexpr qsizetype entrySize = 12;
constexpr qsizetype finderInfoSize = 32;
// The attribute count takes the last two bytes of this header, at 34 and 35.
constexpr qsizetype attributeHeaderSize = 36;
// Four bytes of value offset, four of value length, two of flags and one of name length; the name
// itself starts at byte 11.
constexpr qsizetype attributeEntryFixedSize = 11;

// A sidecar larger than this is not read: a resource fork cannot reach it, and a hostile file must not make a
// metadata lookup read gigabytes.
constexpr off_t largestSidecar = 64 * 1024 * 1024;

const Logger& log() {
    static const Logger logger{QStringLiteral("AppleDouble")};
    return logger;
}

// Does no bounds check of its own; callers must know that four bytes are there from `at` on.
quint32 readUInt32(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); }

quint16 readUInt16(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint16>(bytes.constData() + at); }

// Whether [offset, offset + length) lies inside a buffer of `size` bytes, without overflow.
bool fits(quint64 offset, quint64 length, qsizetype size) {
    const auto total = static_cast<quint64>(size);
    // Subtracting avoids the sum that could wrap. With 100 bytes, offset 90 and length 20, the
    // test is 20 <= 10 and fails; the first half keeps the subtraction from going below zero.
    return offset <= total && length <= total - offset;
}

std::optional<QByteArray> readRegularFile(const QByteArray& path) {
    int error = 0;
    std::optional<QByteArray> bytes = SmallFile::read(path, largestSidecar, &error);
    // Only the size limit is logged here. Other failures just give an absent result, as most items
    // have no sidecar.
    if (error == EFBIG) {
        log().warning(
            QStringLiteral("AppleDouble sidecar is too large to read. path=[%1]").arg(QString::fromLocal8Bit(path)));
    }
    return bytes;
}

// Takes a value's length from what the sidecar's values may still add up to; false when it would go over.
bool spend(qsizetype& budget, quint64 length) {
    if (length > static_cast<quint64>(budget)) {
        return false;
    }
    budget -= static_cast<qsizetype>(length);
    return true;
}

} // namespace

// The "ATTR" block after the Finder information: its header, then entries of offset, length, flags, name length
// and a NUL-terminated name, each entry starting on a 4-byte boundary of the file.
void AppleDoubleSidecar::parseAttributeBlock(quint64 entryOffset, quint64 entryLength, qsizetype& budget) {
    const QByteArray& bytes = m_bytes;
    // macOS pads the Finder information by two bytes before the block; other writers may not.
    const quint64 candidates[] = {entryOffset + finderInfoSize + 2, entryOffset + finderInfoSize};
    for (const quint64 start : candidates) {
        // The block's header has to lie inside the Finder information entry as well as inside the
        // file. An entry of exactly 32 bytes has no room for it, so both candidates are passed
        // over and no attributes are added.
        if (!fits(start, attributeHeaderSize, bytes.size()) ||
            start + attributeHeaderSize > entryOffset + entryLength) {
            continue;
        }
        const auto at = static_cast<qsizetype>(start);
        if (bytes.mid(at, 4) != "ATTR") {
            continue;
        }
        const quint16 count = readUInt16(bytes, at + 34);
        quint64 position = start + attributeHeaderSize;
        for (quint16 index = 0; index < count; ++index) {
            // Rounds up to the next multiple of four: 70 becomes 72, and 72 stays.
            position = (position + 3) & ~quint64{3};
            if (!fits(position, attributeEntryFixedSize, bytes.size())) {
                log().warning(
                    QStringLiteral("AppleDouble attribute table ends early. count=%1 index=%2").arg(count).arg(index));
                break;
            }
            const auto entry = static_cast<qsizetype>(position);
            // This offset counts from the start of the file, not from the block, and can therefore
            // be used on m_bytes directly.
            const quint32 valueOffset = readUInt32(bytes, entry);
            const quint32 valueLength = readUInt32(bytes, entry + 4);
            // The cast keeps lengths from 128 to 255 from turning negative where char is signed.
            const auto nameLength = static_cast<quint8>(bytes.at(entry + 10));
            if (!fits(position + attributeEntryFixedSize, nameLength, bytes.size())) {
                log().warning(QStringLiteral("AppleDouble attribute name reaches past the end. index=%1").arg(index));
                break;
            }
            QByteArray name = bytes.mid(entry + attributeEntryFixedSize, nameLength);
            // The stored length may include the terminating NUL, which must not become part of the
            // key that lookups compare.
            const qsizetype terminator = name.indexOf('\0');
            if (terminator >= 0) {
                name.truncate(terminator);
            }
            // Moves on by the stored length, not the shortened name, and before any `continue`, so
            // that an entry left out does not throw off the position of the next.
            position += attributeEntryFixedSize + nameLength;
            // The Finder information and the resource fork are entries of their own, never attributes of the block;
            // of a name given twice, the first is the one macOS reads.
            if (name.isEmpty() || name == AppleDoubleSidecar::finderInfoName ||
                name == AppleDoubleSidecar::resourceForkName || m_attributeRanges.contains(name)) {
                continue;
            }
            if (!fits(valueOffset, valueLength, bytes.size())) {
                log().warning(QStringLiteral("AppleDouble attribute value reaches past the end. name=[%1] offset=%2 "
                                             "length=%3")
                                  .arg(QString::fromUtf8(name))
                                  .arg(valueOffset)
                                  .arg(valueLength));
                continue;
            }
            if (!spend(budget, valueLength)) {
                log().warning(QStringLiteral("AppleDouble attribute values add up to more than the sidecar; the rest "
                                             "are left out. count=%1 index=%2 size=%3")
                                  .arg(count)
                                  .arg(index)
                                  .arg(bytes.size()));
                break;
            }
            m_attributeRanges.insert(name, {static_cast<qsizetype>(valueOffset), static_cast<qsizetype>(valueLength)});
            m_attributeNames.append(name);
        }
        // The first candidate that carries the signature is the only one read, even if its table
        // ended early.
        break;
    }
}

std::optional<AppleDoubleSidecar> AppleDoubleSidecar::parse(const QByteArray& bytes) {
    // The size test comes first because the two reads after it need eight bytes to be there.
    if (bytes.size() < headerSize || readUInt32(bytes, 0) != sidecarMagic || readUInt32(bytes, 4) != sidecarVersion) {
        log().info(QStringLiteral("Not an AppleDouble sidecar. size=%1").arg(bytes.size()));
        return std::nullopt;
    }
    const quint16 entryCount = readUInt16(bytes, 24);
    // Checking the whole table once covers the reads of id, offset and length for each entry in
    // the loop below.
    if (!fits(headerSize, quint64{entryCount} * entrySize, bytes.size())) {
        log().warning(QStringLiteral("AppleDouble entry table reaches past the end. count=%1 size=%2")
                          .arg(entryCount)
                          .arg(bytes.size()));
        return std::nullopt;
    }
    AppleDoubleSidecar sidecar;
    sidecar.m_bytes = bytes;
    // Attribute values and the resource fork draw on this one budget, in the order the entry table
    // puts them. In a 100-byte file a first value of 60 leaves 40, so a second of 60 is refused.
    // The 32 bytes of Finder information are not charged.
    qsizetype budget = bytes.size();
    bool sawFinderInfo = false;
    bool sawResourceFork = false;
    for (quint16 index = 0; index < entryCount; ++index) {
        const qsizetype entry = headerSize + index * entrySize;
        const quint32 id = readUInt32(bytes, entry);
        const quint32 offset = readUInt32(bytes, entry + 4);
        const quint32 length = readUInt32(bytes, entry + 8);
        if (id != finderInfoEntry && id != resourceForkEntry) {
            continue;
        }
        if (!fits(offset, length, bytes.size())) {
            log().warning(QStringLiteral("AppleDouble entry reaches past the end. id=%1 offset=%2 length=%3 size=%4")
                              .arg(id)
                              .arg(offset)
                              .arg(length)
                              .arg(bytes.size()));
            continue;
        }
        if (id == finderInfoEntry && !sawFinderInfo) {
            // Set before the length is checked, so a first entry that is too short still hides a
            // later one with the same id. An entry that reached past the end was skipped above and
            // does not count as seen.
            sawFinderInfo = true;
            if (length >= finderInfoSize) {
                const QByteArray finderInfo = bytes.mid(static_cast<qsizetype>(offset), finderInfoSize);
                // Thirty-two zero bytes leave m_finderInfo empty, which value() and names() read
                // as absent. The attribute block is parsed either way.
                if (finderInfo.count('\0') != finderInfoSize) {
                    sidecar.m_finderInfo = finderInfo;
                }
                sidecar.parseAttributeBlock(offset, length, budget);
            }
        } else if (id == resourceForkEntry && !sawResourceFork) {
            sawResourceFork = true;
            if (spend(budget, length)) {
                sidecar.m_resourceFork = {static_cast<qsizetype>(offset), static_cast<qsizetype>(length)};
            } else {
                log().warning(QStringLiteral("AppleDouble resource fork overlaps the attribute values; left out. "
                                             "offset=%1 length=%2")
                                  .arg(offset)
                                  .arg(length));
            }
        }
    }
    return sidecar;
}

QByteArray AppleDoubleSidecar::sidecarPath(const QByteArray& itemPath) {
    QByteArray path = itemPath;
    // "/a/b//" becomes "/a/b"; the size test keeps a lone "/" from being cut to nothing.
    while (path.size() > 1 && path.endsWith('/')) {
        path.chop(1);
    }
    // Without a slash this is -1, so the name is the whole path and the folder part is empty: "b"
    // gives "._b", and "/a/b" gives "/a/._b".
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        return {};
    }
    return path.left(slash + 1) + "._" + name;
}

std::optional<AppleDoubleSidecar> AppleDoubleSidecar::read(const QByteArray& itemPath) {
    const QByteArray path = sidecarPath(itemPath);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return parse(*bytes);
}

// Reads and parses the whole sidecar on each call; for several attributes of one item, call read()
// once and ask its result.
std::optional<QByteArray> AppleDoubleSidecar::attribute(const QByteArray& itemPath, const QByteArray& name) {
    const std::optional<AppleDoubleSidecar> sidecar = read(itemPath);
    if (!sidecar) {
        return std::nullopt;
    }
    return sidecar->value(name);
}

std::optional<QByteArray> AppleDoubleSidecar::value(const QByteArray& name) const {
    if (name == finderInfoName) {
        return m_finderInfo.isEmpty() ? std::nullopt : std::optional(m_finderInfo);
    }
    if (name == resourceForkName) {
        return m_resourceFork.length == 0 ? std::nullopt : std::optional(slice(m_resourceFork));
    }
    // Unlike the two names above, an attribute of length zero is present here, with an empty
    // value.
    const auto found = m_attributeRanges.constFind(name);
    if (found == m_attributeRanges.constEnd()) {
        return std::nullopt;
    }
    return slice(*found);
}

// The Finder information comes first and the resource fork last, wherever their entries stand in
// the table; the block's attributes keep their own order in between.
QList<QByteArray> AppleDoubleSidecar::names() const {
    QList<QByteArray> result;
    if (!m_finderInfo.isEmpty()) {
        result.append(finderInfoName);
    }
    result.append(m_attributeNames);
    if (m_resourceFork.length != 0) {
        result.append(resourceForkName);
    }
    return result;
}

} // namespace tarrowin
