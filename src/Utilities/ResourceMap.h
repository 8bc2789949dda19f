#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tarrowin {

// The parsed map of a classic resource fork: its types, in type-list order, and its names by their offset from
// the start of the name list. Used by HfsResourceFork only.
struct ResourceMap {
    struct ResourceType {
        QString code;
        // The number of resources, and the offset of their reference list from the start of the map; wider than
        // the fork's 16-bit fields so that adding to them cannot overflow.
        qint32 count = 0;
        qint32 offset = 0;
    };

    QList<ResourceType> types;
    QHash<qint16, QString> names;

    // Parses the map's bytes; absent (logged under "ResourceMap") when they cannot hold a map.
    static std::optional<ResourceMap> parse(const QByteArray& map);
};

} // namespace tarrowin
