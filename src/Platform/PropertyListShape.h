#pragma once

#include <QByteArray>

namespace tarrowin {

// Whether property-list bytes from outside have the one shape their reader takes, checked before the bytes
// reach the property-list library: the library parses nested arrays and dictionaries by recursion, so a list
// nested a hundred thousand levels deep would overflow the stack inside it. Only bytes of the expected shape
// and at most `largest` bytes pass.
class PropertyListShape {
public:
    static constexpr qsizetype largest = 64 * 1024;

    // A binary property list whose top object is a string.
    static bool isBinaryText(const QByteArray& bytes);
    // A binary property list whose top object is an array of strings and other values that hold nothing.
    static bool isBinaryFlatArray(const QByteArray& bytes);
    // An XML property list holding one string and nothing else.
    static bool isXmlText(const QByteArray& bytes);
    // A binary or XML property list of any size whose containers nest at most `depth` levels; the objects
    // a binary list shares are counted each time they are reached, as the library parses them.
    static bool isShallow(const QByteArray& bytes, int depth);
    // Whether the bytes are read as a binary property list.
    static bool isBinary(const QByteArray& bytes);
};

} // namespace tarrowin
