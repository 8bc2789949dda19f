/*
 * Collects an item's tag names from two attributes that hold them in different formats. Both
 * values come through one ItemAttributeReader, each goes to the parser for its format, and
 * appendOnce merges the results in turn, so the order of the merges is the order of the names. A
 * Finder value that cannot be parsed is logged and adds nothing, and the other attribute is still
 * read.
 */
#include "Platform/ItemTagNames.h"

#include "Components/Logger.h"
#include "Platform/ItemAttributeReader.h"
#include "Platform/PropertyListShape.h"

#include <plist/plist.h>

#include <limits>
#include <memory>

namespace tarrowin {

namespace {

const Logger& log() {
    static const Logger logger{QStringLiteral("ItemTagNames")};
    return logger;
}

void appendOnce(QStringList& names, const QStringList& more) {
    for (const QString& name : more) {
        if (!names.contains(name)) {
            names.append(name);
        }
    }
}

} // namespace

QStringList ItemTagNames::fromXdgTags(const QByteArray& value) {
    QStringList names;
    QByteArray text = value;
    // A value may end in the NUL of a C string, which trimmed() does not remove: "red,blue\0"
    // would give a last name that differs from "blue" and so is listed beside it.
    while (text.endsWith('\0')) {
        text.chop(1);
    }
    for (const QByteArray& piece : text.split(',')) {
        const QString name = QString::fromUtf8(piece).trimmed();
        if (!name.isEmpty() && !names.contains(name)) {
            names.append(name);
        }
    }
    return names;
}

std::optional<QStringList> ItemTagNames::fromFinderTags(const QByteArray& propertyList) {
    // Must come before the library sees the bytes: nothing below checks their layout or size, and
    // the size is narrowed to 32 bits in the call.
    if (!PropertyListShape::isBinaryFlatArray(propertyList)) {
        return std::nullopt;
    }
    plist_t root = nullptr;
    plist_from_bin(propertyList.constData(), static_cast<uint32_t>(propertyList.size()), &root);
    // Owns the whole tree from here on, so each return frees it; items and string pointers taken
    // from it are borrowed and must not be freed or kept.
    const std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    if (!root || plist_get_node_type(root) != PLIST_ARRAY) {
        return std::nullopt;
    }
    QStringList names;
    const uint32_t count = plist_array_get_size(root);
    for (uint32_t index = 0; index < count; ++index) {
        const plist_t item = plist_array_get_item(root, index);
        if (!item || plist_get_node_type(item) != PLIST_STRING) {
            continue;
        }
        // Not plist_get_string_val: it asserts that a string holds no NUL, and these bytes come from outside.
        uint64_t length = 0;
        const char* raw = plist_get_string_ptr(item, &length);
        if (!raw || length > static_cast<uint64_t>(std::numeric_limits<qsizetype>::max())) {
            continue;
        }
        QString text = QString::fromUtf8(raw, static_cast<qsizetype>(length));
        // Cutting at the last newline keeps one inside the name: "Work\n6" gives "Work", "A\nB\n2"
        // gives "A\nB". A string without a newline is a name as it stands, and "\n6" leaves
        // nothing and is dropped.
        const qsizetype newline = text.lastIndexOf(QLatin1Char('\n'));
        if (newline >= 0) {
            text.truncate(newline);
        }
        if (!text.isEmpty() && !names.contains(text)) {
            names.append(text);
        }
    }
    return names;
}

QStringList ItemTagNames::read(const QByteArray& itemPath) {
    ItemAttributeReader attributes(itemPath);
    return read(attributes);
}

QStringList ItemTagNames::read(ItemAttributeReader& attributes) {
    QStringList names;
    const QByteArray& itemPath = attributes.itemPath();
    const std::optional<QByteArray> finderTags = attributes.read(QString::fromLatin1(finderTagsAttribute));
    if (finderTags) {
        const std::optional<QStringList> parsed = fromFinderTags(*finderTags);
        if (parsed) {
            appendOnce(names, *parsed);
        } else {
            log().warning(QStringLiteral("Finder tags are not a property list of names. path=[%1] size=%2")
                              .arg(QString::fromLocal8Bit(itemPath))
                              .arg(finderTags->size()));
        }
    }
    if (const std::optional<QByteArray> xdgTags = attributes.read(QString::fromLatin1(xdgTagsAttribute))) {
        appendOnce(names, fromXdgTags(*xdgTags));
    }
    return names;
}

} // namespace tarrowin
