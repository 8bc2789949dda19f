/*
 * Converts between a single text and its property-list bytes through libplist. Decoding first
 * checks the shape with PropertyListShape, so the library parses only a lone string; encoding
 * produces the binary form.
 */
#include "Platform/PropertyListText.h"

#include "Platform/PropertyListShape.h"

#include <plist/plist.h>

#include <limits>
#include <memory>

namespace tarrowin {

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

} // namespace

std::optional<QString> PropertyListText::decode(const QByteArray& bytes) {
    const bool shaped = PropertyListShape::isBinary(bytes) ? PropertyListShape::isBinaryText(bytes)
                                                           : PropertyListShape::isXmlText(bytes);
    if (!shaped)
        return std::nullopt;
    plist_t root = nullptr;
    // The shape checks refuse more than 64 KB, so the cast to uint32_t loses nothing.
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistHandle handle(root);
    if (root == nullptr || plist_get_node_type(root) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(root, &length);
    if (text == nullptr || length > static_cast<uint64_t>(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

std::optional<QByteArray> PropertyListText::encodeBinary(const QString& text) {
    // The library takes a C string, so a NUL would cut the text there: "a", NUL, "b" would be
    // stored as "a".
    if (text.contains(QChar(u'\0')) || !QStringView(text).isValidUtf16())
        return std::nullopt;
    const PlistHandle root(plist_new_string(text.toUtf8().constData()));
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (bytes == nullptr)
        return std::nullopt;
    // Copied, because the buffer belongs to the library and is released next.
    QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}

} // namespace tarrowin
