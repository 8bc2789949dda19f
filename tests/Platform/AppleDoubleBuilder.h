/*
 * Builds AppleDouble sidecars in memory as input for parser tests. Offsets and lengths are known
 * only once the data is in place, so the function reserves zeroed headers, appends names, values
 * and fork, and then goes back to fill in the big-endian fields.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <utility>

namespace tarrowin::testing {

// Writes a sidecar in the layout macOS uses: entry 9 (Finder information, two pad bytes, the "ATTR" block) and
// entry 2 (the resource fork) after it.
inline QByteArray appleDoubleBytes(const QByteArray& finderInfo,
                                   const QList<std::pair<QByteArray, QByteArray>>& attributes,
                                   const QByteArray& resourceFork = {}) {
    const auto put32 = [](QByteArray& bytes, qsizetype at, quint32 value) { qToBigEndian(value, bytes.data() + at); };
    const auto put16 = [](QByteArray& bytes, qsizetype at, quint16 value) { qToBigEndian(value, bytes.data() + at); };
    // A header of 26 bytes and two table entries of 12 make 50.
    QByteArray bytes(50, '\0');
    put32(bytes, 0, 0x00051607);
    put32(bytes, 4, 0x00020000);
    bytes.replace(8, 16, "Mac OS X        ");
    put16(bytes, 24, 2);

    // Cut or padded to exactly 32 bytes, so the attribute block starts at 50 + 32 + 2 = 84.
    QByteArray info = finderInfo.leftJustified(32, '\0', true);
    bytes += info + QByteArray(2, '\0');
    const qsizetype attributeHeader = bytes.size();
    bytes += QByteArray(36, '\0');
    bytes.replace(attributeHeader, 4, "ATTR");
    put16(bytes, attributeHeader + 34, static_cast<quint16>(attributes.size()));
    QList<qsizetype> entryPositions;
    for (const auto& attribute : attributes) {
        // Entries start at multiples of 4: one that ends at 145 is followed by the next at 148.
        while (bytes.size() % 4 != 0) {
            bytes += '\0';
        }
        entryPositions.append(bytes.size());
        const QByteArray name = attribute.first + '\0';
        bytes += QByteArray(11, '\0') + name;
        // The length takes one byte and counts the closing zero.
        bytes[entryPositions.last() + 10] = static_cast<char>(name.size());
    }
    for (qsizetype index = 0; index < attributes.size(); ++index) {
        // Offsets count from the start of the sidecar, not of the block.
        put32(bytes, entryPositions[index], static_cast<quint32>(bytes.size()));
        put32(bytes, entryPositions[index] + 4, static_cast<quint32>(attributes[index].second.size()));
        bytes += attributes[index].second;
    }
    put32(bytes, attributeHeader + 12, static_cast<quint32>(bytes.size()));

    // Entry 9 first, then entry 2.
    put32(bytes, 26, 9);
    put32(bytes, 30, 50);
    put32(bytes, 34, static_cast<quint32>(bytes.size() - 50));
    put32(bytes, 38, 2);
    // Taken before the fork is appended, so the size so far is the fork's offset.
    put32(bytes, 42, static_cast<quint32>(bytes.size()));
    put32(bytes, 46, static_cast<quint32>(resourceFork.size()));
    bytes += resourceFork;
    return bytes;
}

} // namespace tarrowin::testing
