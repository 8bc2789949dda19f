#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarrowin {

struct ResourceMap;

// Read-only access to an item's classic resource fork. The fork's bytes are not kept: every query asks the loader
// for them again, and only the parsed map stays with the reader. A damaged fork answers every query with no
// resources (and a log line); no offset or length read from it can make the reader read outside the bytes.
// One thread at a time.
class HfsResourceFork {
public:
    using Loader = std::function<std::optional<QByteArray>()>;

    // A reader over what the loader yields; none when it yields no data (sending "resource-fork-with-no-data").
    static std::shared_ptr<HfsResourceFork> create(Loader loader);

    // A reader over the item's "user.com.apple.ResourceFork" attribute, else its sidecar's resource fork; none
    // (silently) when the item has neither.
    static std::shared_ptr<HfsResourceFork> forItem(const QByteArray& itemPath);

    ~HfsResourceFork();
    HfsResourceFork(const HfsResourceFork&) = delete;
    HfsResourceFork& operator=(const HfsResourceFork&) = delete;

    // The payloads of the resources of a four-character type, in reference-list order; with a name, only those
    // bearing it. Empty when there are none or the fork cannot be read.
    QList<QByteArray> resources(const QString& type, const std::optional<QString>& name = std::nullopt);

    // The short version text of the first "vers" resource (its long version when the short one is empty),
    // decoded as Mac OS Roman; absent without a "vers" resource or when the first one is too short to hold it.
    std::optional<QString> version();

private:
    struct Header {
        qint32 dataOffset = 0;
        qint32 dataSize = 0;
        qint32 mapOffset = 0;
        qint32 mapSize = 0;
        bool complete = false;
    };
    struct Resource {
        qint16 id = 0;
        std::optional<qint16> nameOffset;
        qint32 dataOffset = 0;
    };

    HfsResourceFork(Loader loader, Header header);
    std::optional<QList<Resource>> locateResources(const QString& type, const QByteArray& data);

    Loader m_loader;
    Header m_header;
    std::unique_ptr<ResourceMap> m_map;
};

} // namespace tarrowin
