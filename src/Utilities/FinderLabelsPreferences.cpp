/*
 * Turns the bytes of a property list into label entries with libplist. Size and nesting are
 * checked before the library sees the bytes, then a chain of dictionary lookups leads to the tag
 * array, whose items are read one by one. One handle owns the parsed tree and the other nodes are
 * borrowed from it, so whatever is returned must be copied out before the function ends.
 */
#include "Utilities/FinderLabelsPreferences.h"

#include "Platform/PropertyListShape.h"

#include <plist/plist.h>

#include <limits>
#include <memory>

namespace tarrowin {

namespace {

// Freeing the root frees the whole tree, so only the root may be put in a handle. unique_ptr does
// not call the deleter for null.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// Taking null and giving null back lets lookups be chained without a check after each one: after
// the first missing key, the rest stay null.
plist_t dictionaryValue(plist_t node, const char* key) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_DICT) {
        return nullptr;
    }
    return plist_dict_get_item(node, key);
}

std::optional<QString> stringValue(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    uint64_t length = 0;
    // The pointer belongs to the node. fromUtf8 copies the text, so the result outlives the tree.
    const char* text = plist_get_string_ptr(node, &length);
    if (text == nullptr || length > uint64_t(std::numeric_limits<qsizetype>::max())) {
        return std::nullopt;
    }
    return QString::fromUtf8(text, qsizetype(length));
}

std::optional<quint64> integerValue(plist_t node) {
    // A label of another node type counts as no number, and the caller keeps the entry.
    if (node == nullptr || plist_get_node_type(node) != PLIST_UINT) {
        return std::nullopt;
    }
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return quint64(value);
}

} // namespace

std::optional<QList<FinderLabelEntry>> parseFinderLabelsPreferences(QByteArrayView bytes) {
    // The library takes a 32-bit length, so a larger size would be cut short by the cast below.
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    // The library parses by recursion: lists nested deeper than the preferences ever are never reach it.
    constexpr int deepestPreferences = 16;
    // fromRawData wraps the caller's bytes without copying them, which is fine because the wrapper
    // lasts only for this check.
    if (!PropertyListShape::isShallow(QByteArray::fromRawData(bytes.data(), bytes.size()), deepestPreferences)) {
        return std::nullopt;
    }
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &parsed);
    // The result code is not looked at: parsed starts as null, and a root that is still null means
    // the parse failed.
    const PlistHandle root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
        return std::nullopt;
    }

    plist_t node = root.get();
    for (const char* key : {"values", "FinderTagDict", "value", "FinderTags"}) {
        node = dictionaryValue(node, key);
    }
    // This one test covers a failure at any of the four keys, since a miss travels through the
    // loop as null.
    if (node == nullptr || plist_get_node_type(node) != PLIST_ARRAY) {
        return std::nullopt;
    }

    const uint32_t count = plist_array_get_size(node);
    QList<FinderLabelEntry> entries;
    entries.reserve(qsizetype(count));
    for (uint32_t index = 0; index < count; ++index) {
        const plist_t entry = plist_array_get_item(node, index);
        if (entry == nullptr || plist_get_node_type(entry) != PLIST_DICT) {
            // An item that is no dictionary rejects the whole list, so finderLabels falls back to
            // the system labels, while a nameless dictionary costs only itself.
            return std::nullopt;
        }
        auto name = stringValue(plist_dict_get_item(entry, "n"));
        if (!name) {
            continue;
        }
        entries.append({std::move(*name), integerValue(plist_dict_get_item(entry, "l"))});
    }
    return entries;
}

QString describeFinderLabelEntries(const QList<FinderLabelEntry>& entries) {
    QStringList parts;
    parts.reserve(entries.size());
    for (const auto& entry : entries) {
        if (entry.labelNumber) {
            parts.append(QStringLiteral("{n = \"%1\"; l = %2}").arg(entry.name).arg(*entry.labelNumber));
        } else {
            parts.append(QStringLiteral("{n = \"%1\"}").arg(entry.name));
        }
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace tarrowin
