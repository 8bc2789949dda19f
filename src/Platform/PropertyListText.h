#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarrowin {

// A property list whose root object is one text, as the Finder keeps an item's comment.
class PropertyListText {
public:
    // The text of a binary or XML property list; absent when the bytes are no property list, hold anything
    // but a text or are larger than a comment can be (64 KB).
    static std::optional<QString> decode(const QByteArray& bytes);
    // A binary property list of the text; absent when the text cannot be stored (a NUL character or broken
    // UTF-16).
    static std::optional<QByteArray> encodeBinary(const QString& text);
};

} // namespace tarrowin
