/*
 * Finds resources by type in a classic resource fork and copies out their payloads. The header is
 * read once, in create, while each query loads the bytes anew and checks the stored offsets
 * against them. locateResources turns a type into references, parsing the map on first need, and
 * resources follows these to the data, relying on the map that call has left in place. version is
 * a query for "vers" whose first payload it decodes.
 */
#include "Utilities/HfsResourceFork.h"

#include "Components/Logger.h"
#include "Components/Reporting.h"
#include "Platform/AppleDoubleSidecar.h"
#include "Platform/ExtendedAttributes.h"
#include "Utilities/MacRomanText.h"
#include "Utilities/ResourceMap.h"

#include <QtEndian>

namespace tarrowin {

namespace {

// Four big-endian 32-bit fields: data offset, map offset, data size and map size.
constexpr qsizetype forkHeaderSize = 16;
// An entry holds the id at byte 0, the name offset at 2 and a 24-bit data offset at 5; the other
// bytes are not used here.
constexpr qint64 referenceEntrySize = 12;

// Whether [offset, offset + length) lies inside `size` bytes. The operands are at most 32 bits wide, so their
// sum cannot overflow 64 bits.
bool fits(qint64 offset, qint64 length, qsizetype size) {
    // Offsets and lengths in the fork are signed, so negative ones must be refused too. Offset 16
    // with length 4 fits 20 bytes but not 19.
    return offset >= 0 && length >= 0 && offset + length <= size;
}

// The readers check no bounds: callers must first make sure, through fits or a size test, that the
// bytes are there. The position need not be aligned.
qint32 readInt32(const QByteArray& bytes, qint64 at) { return qFromBigEndian<qint32>(bytes.constData() + at); }

qint16 readInt16(const QByteArray& bytes, qint64 at) { return qFromBigEndian<qint16>(bytes.constData() + at); }

quint32 readUInt24(const QByteArray& bytes, qint64 at) {
    // Reading through unsigned bytes avoids sign extension: 00 01 2C gives 300.
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return (quint32{data[0]} << 16) | (quint32{data[1]} << 8) | quint32{data[2]};
}

void logDamage(const QString& message) {
    const Logger log{QStringLiteral("ResourceMap")};
    log.error(message);
}

// A Pascal string (length byte, then the text) at `at`; absent when it runs past the end.
std::optional<QByteArray> pascalString(const QByteArray& bytes, qsizetype at) {
    if (at >= bytes.size()) {
        return std::nullopt;
    }
    // The length byte is unsigned, so texts of up to 255 bytes are possible.
    const auto length = static_cast<quint8>(bytes.at(at));
    if (bytes.size() - at - 1 < length) {
        return std::nullopt;
    }
    return bytes.mid(at + 1, length);
}

} // namespace

HfsResourceFork::HfsResourceFork(Loader loader, Header header) : m_loader(std::move(loader)), m_header(header) {}

HfsResourceFork::~HfsResourceFork() = default;

// The loader runs once here just for the header, and the bytes are then dropped. A fork of 1 to 15
// bytes still gets a reader, but its header stays incomplete and each query logs that and finds
// nothing.
std::shared_ptr<HfsResourceFork> HfsResourceFork::create(Loader loader) {
    const std::optional<QByteArray> data = loader ? loader() : std::nullopt;
    if (!data || data->isEmpty()) {
        Reporting::trackEvent(QStringLiteral("resource-fork-with-no-data"));
        return nullptr;
    }
    Header header;
    if (data->size() >= forkHeaderSize) {
        header.dataOffset = readInt32(*data, 0);
        // The map offset comes before the data size in the fork, unlike the order of the struct's
        // fields.
        header.mapOffset = readInt32(*data, 4);
        header.dataSize = readInt32(*data, 8);
        header.mapSize = readInt32(*data, 12);
        header.complete = true;
    }
    return std::shared_ptr<HfsResourceFork>(new HfsResourceFork(std::move(loader), header));
}

std::shared_ptr<HfsResourceFork> HfsResourceFork::forItem(const QByteArray& itemPath) {
    const QString name = QString::fromLatin1(AppleDoubleSidecar::resourceForkName);
    // Checking first keeps an item without a fork silent, as create would send an event for it.
    if (!ExtendedAttributes::readWithSidecar(itemPath, name)) {
        return nullptr;
    }
    // The path and name are captured by value because the loader lives as long as the reader.
    return create([itemPath, name] { return ExtendedAttributes::readWithSidecar(itemPath, name); });
}

std::optional<QList<HfsResourceFork::Resource>> HfsResourceFork::locateResources(const QString& type,
                                                                                 const QByteArray& data) {
    if (!m_header.complete) {
        logDamage(QStringLiteral("Resource fork is shorter than its header. size=%1").arg(data.size()));
        return std::nullopt;
    }
    // The header dates from creation while the bytes are fresh, so a fork that has shrunk since
    // then is caught here.
    if (!fits(m_header.mapOffset, m_header.mapSize, data.size())) {
        logDamage(QStringLiteral("Resource map lies outside the fork. mapOffset=%1 mapSize=%2 forkSize=%3")
                      .arg(m_header.mapOffset)
                      .arg(m_header.mapSize)
                      .arg(data.size()));
        return std::nullopt;
    }
    if (!m_map) {
        // The parser gets only the map's slice, so the offsets it yields count from the start of
        // the map. A failed parse is not stored, and the next query tries again.
        std::optional<ResourceMap> parsed = ResourceMap::parse(data.mid(m_header.mapOffset, m_header.mapSize));
        if (!parsed) {
            return std::nullopt;
        }
        m_map = std::make_unique<ResourceMap>(std::move(*parsed));
    }

    QList<Resource> found;
    for (const ResourceMap::ResourceType& resourceType : m_map->types) {
        if (resourceType.code != type) {
            continue;
        }
        if (resourceType.count < 0) {
            logDamage(QStringLiteral("Resource count is negative. type=%1 count=%2").arg(type).arg(resourceType.count));
            return std::nullopt;
        }
        const qint64 listLength = referenceEntrySize * resourceType.count;
        // The list is measured against the map, which is already known to lie inside the fork, so
        // the reads below need no checks of their own. Three entries at offset 60 take 36 bytes
        // and need a map of at least 96.
        if (!fits(resourceType.offset, listLength, m_header.mapSize)) {
            logDamage(QStringLiteral("Reference list lies outside the resource map. type=%1 offset=%2 count=%3")
                          .arg(type)
                          .arg(resourceType.offset)
                          .arg(resourceType.count));
            return std::nullopt;
        }
        const qint64 list = qint64{m_header.mapOffset} + resourceType.offset;
        for (qint32 index = 0; index < resourceType.count; ++index) {
            const qint64 entry = list + referenceEntrySize * index;
            Resource resource;
            resource.id = readInt16(data, entry);
            const qint16 nameOffset = readInt16(data, entry + 2);
            // A negative offset, normally -1, marks a resource without a name.
            if (nameOffset >= 0) {
                resource.nameOffset = nameOffset;
            }
            resource.dataOffset = static_cast<qint32>(readUInt24(data, entry + 5));
            found.append(resource);
        }
        // Only the first type entry with this code is used.
        break;
    }
    // An empty list means the type is not in the map, whereas an absent one means damage;
    // resources answers both with an empty list.
    return found;
}

QList<QByteArray> HfsResourceFork::resources(const QString& type, const std::optional<QString>& name) {
    const std::optional<QByteArray> data = m_loader();
    if (!data) {
        return {};
    }
    const std::optional<QList<Resource>> references = locateResources(type, *data);
    if (!references) {
        return {};
    }
    QList<QByteArray> payloads;
    for (const Resource& resource : *references) {
        if (name) {
            // The map is set whenever references were returned. A nameless resource gets the end
            // iterator, so it matches no requested name, not even an empty one.
            const auto named =
                resource.nameOffset ? m_map->names.constFind(*resource.nameOffset) : m_map->names.constEnd();
            if (named == m_map->names.constEnd() || *named != *name) {
                continue;
            }
        }
        // Resource offsets count from the start of the data area. With that area at 256 and a
        // resource at 10, the length is at 266 and the payload starts at 270.
        const qint64 position = qint64{m_header.dataOffset} + resource.dataOffset;
        if (!fits(position, 4, data->size())) {
            logDamage(QStringLiteral("Resource data lies outside the fork. type=%1 id=%2 position=%3 forkSize=%4")
                          .arg(type)
                          .arg(resource.id)
                          .arg(position)
                          .arg(data->size()));
            // One bad resource discards the payloads gathered so far, so callers get all the
            // matches or none.
            return {};
        }
        const qint32 length = readInt32(*data, position);
        // The length is signed as read, and fits also turns down a negative one.
        if (!fits(position + 4, length, data->size())) {
            logDamage(QStringLiteral("Resource payload runs past the fork. type=%1 id=%2 length=%3 forkSize=%4")
                          .arg(type)
                          .arg(resource.id)
                          .arg(length)
                          .arg(data->size()));
            return {};
        }
        payloads.append(data->mid(static_cast<qsizetype>(position + 4), length));
    }
    return payloads;
}

std::optional<QString> HfsResourceFork::version() {
    const QList<QByteArray> payloads = resources(QStringLiteral("vers"));
    if (payloads.isEmpty()) {
        return std::nullopt;
    }
    // Numeric version (4 bytes) and region code (2), then the short and the long version as Pascal strings.
    const QByteArray& payload = payloads.first();
    // The 4 version bytes and 2 region bytes put the short version's length byte at 6.
    const std::optional<QByteArray> shortVersion = pascalString(payload, 6);
    if (!shortVersion) {
        return std::nullopt;
    }
    if (shortVersion->isEmpty()) {
        // An empty short version takes up only its length byte, so the long one starts at 7. If
        // that is cut off, the result is an empty text, not an absent one.
        if (const std::optional<QByteArray> longVersion = pascalString(payload, 7)) {
            return macRomanText(*longVersion);
        }
    }
    return macRomanText(*shortVersion);
}

} // namespace tarrowin
