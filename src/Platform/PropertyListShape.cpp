#include "Platform/PropertyListShape.h"

#include <QtEndian>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tarrowin {

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;

// The object table of a binary property list: the trailer at its end gives the size of an offset and of an
// object reference, the number of objects, the top object and where the offsets are.
struct ObjectTable {
    const QByteArray& bytes;
    int offsetSize = 0;
    int referenceSize = 0;
    quint64 count = 0;
    quint64 top = 0;
    quint64 offsets = 0;

    static std::optional<ObjectTable> read(const QByteArray& bytes, qsizetype largest = PropertyListShape::largest) {
        if (bytes.size() < headerSize + trailerSize || bytes.size() > largest || !PropertyListShape::isBinary(bytes))
            return std::nullopt;
        const char* trailer = bytes.constData() + bytes.size() - trailerSize;
        ObjectTable table{bytes};
        table.offsetSize = static_cast<quint8>(trailer[6]);
        table.referenceSize = static_cast<quint8>(trailer[7]);
        table.count = qFromBigEndian<quint64>(trailer + 8);
        table.top = qFromBigEndian<quint64>(trailer + 16);
        table.offsets = qFromBigEndian<quint64>(trailer + 24);
        const auto end = static_cast<quint64>(bytes.size() - trailerSize);
        if (table.offsetSize < 1 || table.offsetSize > 8 || table.referenceSize < 1 || table.referenceSize > 8 ||
            table.top >= table.count || table.offsets < headerSize || table.offsets > end ||
            table.count > (end - table.offsets) / static_cast<quint64>(table.offsetSize))
            return std::nullopt;
        return table;
    }

    static quint64 number(const char* at, int size) {
        quint64 value = 0;
        for (int index = 0; index < size; ++index)
            value = (value << 8) | static_cast<quint8>(at[index]);
        return value;
    }

    // Where an object starts; absent when its offset lies outside the objects.
    std::optional<qsizetype> offsetOf(quint64 object) const {
        if (object >= count)
            return std::nullopt;
        const quint64 at = number(bytes.constData() + offsets + object * static_cast<quint64>(offsetSize), offsetSize);
        if (at < headerSize || at >= offsets)
            return std::nullopt;
        return static_cast<qsizetype>(at);
    }

    std::optional<quint8> markerOf(quint64 object) const {
        const std::optional<qsizetype> at = offsetOf(object);
        if (!at)
            return std::nullopt;
        return static_cast<quint8>(bytes.at(*at));
    }
};

// Arrays (0xA), sets (0xC) and dictionaries (0xD) hold other objects; every other kind holds none.
bool holdsObjects(quint8 marker) {
    const int kind = marker >> 4;
    return kind == 0xA || kind == 0xC || kind == 0xD;
}

// ASCII (0x5), UTF-16 (0x6) and UTF-8 (0x7) strings.
bool isString(quint8 marker) {
    const int kind = marker >> 4;
    return kind == 0x5 || kind == 0x6 || kind == 0x7;
}

// The objects a container holds: the references after its marker (and its length, when that is an integer
// object of its own). Absent when they reach past the objects.
std::optional<std::pair<qsizetype, quint64>> references(const ObjectTable& table, qsizetype start) {
    const QByteArray& bytes = table.bytes;
    const auto marker = static_cast<quint8>(bytes.at(start));
    quint64 length = marker & 0x0F;
    qsizetype at = start + 1;
    if (length == 0x0F) {
        // A longer container gives its length as an integer object of 2^n bytes right after the marker.
        if (at >= bytes.size())
            return std::nullopt;
        const auto integer = static_cast<quint8>(bytes.at(at));
        if ((integer >> 4) != 0x1 || (integer & 0x0F) > 3)
            return std::nullopt;
        const int size = 1 << (integer & 0x0F);
        if (at + 1 + size > bytes.size())
            return std::nullopt;
        length = ObjectTable::number(bytes.constData() + at + 1, size);
        at += 1 + size;
    }
    // A dictionary's keys come before its values.
    if ((marker >> 4) == 0xD)
        length *= 2;
    const auto room = static_cast<quint64>(bytes.size() - at);
    if (length > room / static_cast<quint64>(table.referenceSize))
        return std::nullopt;
    return std::pair{at, length};
}

quint64 reference(const ObjectTable& table, qsizetype at, quint64 index) {
    return ObjectTable::number(table.bytes.constData() + at + index * static_cast<quint64>(table.referenceSize),
                               table.referenceSize);
}

bool isShallowBinary(const QByteArray& bytes, int depth) {
    const std::optional<ObjectTable> table = ObjectTable::read(bytes, std::numeric_limits<qsizetype>::max());
    if (!table)
        return false;
    // Walked with a stack of our own; a visit limit keeps shared objects from making the walk itself explode.
    constexpr int largestVisits = 1 << 20;
    int visits = 0;
    std::vector<std::pair<quint64, int>> pending{{table->top, 1}};
    while (!pending.empty()) {
        const auto [object, level] = pending.back();
        pending.pop_back();
        if (++visits > largestVisits)
            return false;
        const std::optional<qsizetype> start = table->offsetOf(object);
        if (!start)
            return false;
        if (!holdsObjects(static_cast<quint8>(bytes.at(*start))))
            continue;
        if (level > depth)
            return false;
        const auto held = references(*table, *start);
        if (!held)
            return false;
        for (quint64 index = 0; index < held->second; ++index)
            pending.emplace_back(reference(*table, held->first, index), level + 1);
    }
    return true;
}

// Hands each markup of an XML text (what lies between "<" and ">") to `take`, comments and character data left
// out; false when one is not closed or `take` refuses it.
template <class Take> bool eachMarkup(const QByteArray& bytes, Take take) {
    qsizetype at = bytes.indexOf('<');
    while (at >= 0) {
        const QByteArray rest = QByteArray::fromRawData(bytes.constData() + at + 1, bytes.size() - at - 1);
        qsizetype end = -1;
        if (rest.startsWith("!--")) {
            end = bytes.indexOf("-->", at + 4);
        } else if (rest.startsWith("![CDATA[")) {
            end = bytes.indexOf("]]>", at + 9);
        } else {
            end = bytes.indexOf('>', at + 1);
            if (end >= 0 && !take(QByteArrayView(bytes.constData() + at + 1, end - at - 1)))
                return false;
        }
        if (end < 0)
            return false;
        at = bytes.indexOf('<', end + 1);
    }
    return true;
}

bool isShallowXml(const QByteArray& bytes, int depth) {
    int level = 0;
    return eachMarkup(bytes, [&level, depth](QByteArrayView markup) {
        if (markup.startsWith('/')) {
            --level;
            return true;
        }
        if (markup.endsWith('/') || markup.startsWith('?') || markup.startsWith('!'))
            return true;
        // One more than the depth for the plist element around the objects.
        return ++level <= depth + 1;
    });
}

} // namespace

bool PropertyListShape::isShallow(const QByteArray& bytes, int depth) {
    return isBinary(bytes) ? isShallowBinary(bytes, depth) : isShallowXml(bytes, depth);
}

bool PropertyListShape::isBinary(const QByteArray& bytes) { return bytes.startsWith("bplist00"); }

bool PropertyListShape::isBinaryText(const QByteArray& bytes) {
    const std::optional<ObjectTable> table = ObjectTable::read(bytes);
    if (!table)
        return false;
    const std::optional<quint8> marker = table->markerOf(table->top);
    return marker && isString(*marker);
}

bool PropertyListShape::isBinaryFlatArray(const QByteArray& bytes) {
    const std::optional<ObjectTable> table = ObjectTable::read(bytes);
    if (!table)
        return false;
    const std::optional<qsizetype> start = table->offsetOf(table->top);
    if (!start || (static_cast<quint8>(bytes.at(*start)) >> 4) != 0xA)
        return false;
    const auto held = references(*table, *start);
    if (!held)
        return false;
    for (quint64 index = 0; index < held->second; ++index) {
        const std::optional<quint8> marker = table->markerOf(reference(*table, held->first, index));
        if (!marker || holdsObjects(*marker))
            return false;
    }
    return true;
}

bool PropertyListShape::isXmlText(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > largest || isBinary(bytes))
        return false;
    // Every markup is one the text form of a single string has: the declaration, the document type, comments,
    // the plist element and one string element. Without arrays or dictionaries nothing can nest.
    int strings = 0;
    const bool plain = eachMarkup(bytes, [&strings](QByteArrayView markup) {
        QByteArrayView name = markup;
        for (qsizetype index = 0; index < markup.size(); ++index) {
            if (markup[index] == ' ' || markup[index] == '\t' || markup[index] == '\r' || markup[index] == '\n') {
                name = markup.first(index);
                break;
            }
        }
        if (name.endsWith('/'))
            name.chop(1);
        // A document type with declarations of its own could define entities that grow the text.
        if ((name == "string" && ++strings > 1) || (name == "!DOCTYPE" && markup.contains('[')))
            return false;
        return name == "?xml" || name == "!DOCTYPE" || name == "plist" || name == "/plist" || name == "string" ||
               name == "/string";
    });
    return plain && strings == 1;
}

} // namespace tarrowin
