#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace tarrowin {

class ItemAttributeReader;

// The tag names of an item: those Linux file managers keep in "user.xdg.tags" together with the Finder tags of
// "user.com.apple.metadata:_kMDItemUserTags" (read from the item's sidecar when the item has no such attribute).
class ItemTagNames {
public:
    static constexpr const char* xdgTagsAttribute = "user.xdg.tags";
    static constexpr const char* finderTagsAttribute = "user.com.apple.metadata:_kMDItemUserTags";

    // The union of both sources: the Finder tags first, then the freedesktop ones not already among them, each
    // name once. Empty when the item has neither.
    static QStringList read(const QByteArray& itemPath);
    static QStringList read(ItemAttributeReader& attributes);

    // The names of a "user.xdg.tags" value: comma-separated UTF-8, blanks around each name and empty names dropped.
    static QStringList fromXdgTags(const QByteArray& value);

    // The names of a Finder tag list: a binary property list array of strings "name", newline, label number.
    // Absent when the bytes are not such a list, an entry holds other objects, or the list is larger than
    // 64 KB; entries that are not strings are skipped.
    static std::optional<QStringList> fromFinderTags(const QByteArray& propertyList);
};

} // namespace tarrowin
