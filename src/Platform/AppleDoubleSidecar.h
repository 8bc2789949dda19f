#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>

namespace tarrowin {

// The attributes macOS leaves in an item's "._" sidecar on volumes without extended attributes (and in copies
// from them): the Finder information, the other extended attributes of the "ATTR" block and the resource fork.
// Read only; attribute names are macOS's own, without the Linux "user." namespace ("com.apple.FinderInfo").
class AppleDoubleSidecar {
public:
    static constexpr const char* finderInfoName = "com.apple.FinderInfo";
    static constexpr const char* resourceForkName = "com.apple.ResourceFork";

    // Parses a sidecar's bytes; absent (with a log line) when they are not a well-formed sidecar. Entries or
    // attributes that reach outside the bytes are left out, and so are those past the point where the values
    // together would be larger than the sidecar itself: only overlapping ranges get there, and no well-formed
    // sidecar has them.
    static std::optional<AppleDoubleSidecar> parse(const QByteArray& bytes);

    // The sidecar beside an item: "._" + its name in the same folder. Absent when there is none, it is not a
    // regular file, or it does not parse.
    static std::optional<AppleDoubleSidecar> read(const QByteArray& itemPath);

    // The path of an item's sidecar; empty for a path without a name (such as "/").
    static QByteArray sidecarPath(const QByteArray& itemPath);

    // One attribute of the sidecar beside an item.
    static std::optional<QByteArray> attribute(const QByteArray& itemPath, const QByteArray& name);

    // The value of an attribute: the 32 bytes of Finder information (absent when all zeros, as an item's own
    // attribute is removed then), the resource fork (absent when empty) or an attribute of the "ATTR" block.
    std::optional<QByteArray> value(const QByteArray& name) const;

    // The names of the attributes that have a value, in the order of the sidecar.
    QList<QByteArray> names() const;

private:
    // Where a value lies in the sidecar's bytes: values are copied only when asked for, so entries that all
    // point at one large range cost nothing until one of them is read.
    struct Range {
        qsizetype offset = 0;
        qsizetype length = 0;
    };

    void parseAttributeBlock(quint64 entryOffset, quint64 entryLength, qsizetype& budget);
    QByteArray slice(Range range) const { return m_bytes.mid(range.offset, range.length); }

    QByteArray m_bytes;
    QByteArray m_finderInfo;
    Range m_resourceFork;
    // The first of attributes with the same name is the one read.
    QList<QByteArray> m_attributeNames;
    QHash<QByteArray, Range> m_attributeRanges;
};

} // namespace tarrowin
