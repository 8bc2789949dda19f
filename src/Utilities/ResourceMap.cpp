/*
 * Decodes a big-endian resource map in two passes, the type entries first and then the
 * length-prefixed names, once the header's two list offsets have been checked. A type list that is
 * too short keeps the entries read so far, while a damaged name list discards the whole map.
 */
#include "Utilities/ResourceMap.h"

#include "Components/Logger.h"
#include "Components/Reporting.h"
#include "Utilities/MacRomanText.h"

#include <QStringDecoder>
#include <QtEndian>

#include <limits>

namespace tarrowin {

namespace {

// The last header field read starts at 26 and is two bytes long, so this minimum just covers it.
constexpr qsizetype mapHeaderSize = 28;
constexpr qsizetype typeEntrySize = 8;

// Has no bounds check: the caller must know that two bytes exist at this position.
qint16 readInt16(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<qint16>(bytes.constData() + at); }

} // namespace

std::optional<ResourceMap> ResourceMap::parse(const QByteArray& map) {
    const Logger log{QStringLiteral("ResourceMap")};
    ResourceMap result;
    if (map.size() < mapHeaderSize) {
        log.error(QStringLiteral("Resource map data does not have enough data to read type and name lists. dataSize=%1")
                      .arg(map.size()));
        return std::nullopt;
    }
    const qint16 typeListOffset = readInt16(map, 24);
    const qint16 nameListOffset = readInt16(map, 26);
    if (map.size() < nameListOffset) {
        log.error(QStringLiteral("Resource map does not have enough data to read the type list"));
        return std::nullopt;
    }
    // The two extra bytes leave room for the type count read below. A negative name offset passes
    // the size test above but fails here, since the type offset is at least 28.
    if (typeListOffset < mapHeaderSize || nameListOffset < typeListOffset + 2) {
        log.error(QStringLiteral("Resource map lists are out of order. typeListOffset=%1 nameListOffset=%2")
                      .arg(typeListOffset)
                      .arg(nameListOffset));
        return std::nullopt;
    }

    const QByteArray typeList = map.mid(typeListOffset, nameListOffset - typeListOffset);
    // The stored count is one less than the real one, so -1 gives 0 and the loop does not run.
    // Widening first keeps 32767 + 1 from overflowing.
    const qint32 typeCount = qint32{readInt16(typeList, 0)} + 1;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (qint32 index = 0; index < typeCount; ++index) {
        const qsizetype position = 2 + typeEntrySize * index;
        if (typeList.size() < position + typeEntrySize) {
            log.warning(QStringLiteral("type list doesn't have enough data for the type count. count=%1 "
                                       "typeListSize=%2 currentIndex=%3")
                            .arg(typeCount)
                            .arg(typeList.size())
                            .arg(position));
            Reporting::trackEvent(QStringLiteral("resource-fork-type-list-size-insufficient"));
            break;
        }
        const QString code = utf8.decode(QByteArrayView(typeList.constData() + position, 4));
        if (utf8.hasError()) {
            // Clears the error, which would otherwise make the following valid codes look broken
            // too.
            utf8.resetState();
            continue;
        }
        // The stored offset counts from the type list; adding that list's own offset makes it
        // count from the map. With the list at 28, a stored 10 becomes 38.
        result.types.append({code, qint32{readInt16(typeList, position + 4)} + 1,
                             qint32{readInt16(typeList, position + 6)} + typeListOffset});
    }

    if (nameListOffset < map.size()) {
        for (qsizetype position = nameListOffset; position < map.size();) {
            const auto length = static_cast<quint8>(map.at(position));
            const qsizetype offset = position - nameListOffset;
            // The text must fit in the bytes left, and the offset must fit the 16-bit key or two
            // names could collide.
            if (map.size() - position - 1 < length || offset > std::numeric_limits<qint16>::max()) {
                log.error(QStringLiteral("Resource map name list is damaged. nameOffset=%1 nameLength=%2 mapSize=%3")
                              .arg(offset)
                              .arg(length)
                              .arg(map.size()));
                return std::nullopt;
            }
            result.names.insert(static_cast<qint16>(offset), macRomanText(map.mid(position + 1, length)));
            // Steps over the length byte and the text: a length of 3 at offset 0 puts the next
            // name at offset 4. A zero length still advances by one, so the loop ends.
            position += 1 + length;
        }
    } else {
        log.info(QStringLiteral("No name list data available. Moving on."));
    }
    return result;
}

} // namespace tarrowin
