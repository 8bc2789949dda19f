#pragma once

#include <QByteArray>
#include <QList>

#include <plist/plist.h>

#include <cstdlib>

namespace tarrowin::testing {

// The binary property list of a tree, which it frees.
inline QByteArray binaryPropertyList(plist_t root) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray result(bytes, static_cast<qsizetype>(length));
    std::free(bytes);
    plist_free(root);
    return result;
}

// A Finder tag list: an array of strings "name", newline, label number.
inline QByteArray tagList(const QList<QByteArray>& entries) {
    plist_t array = plist_new_array();
    for (const QByteArray& entry : entries) {
        plist_array_append_item(array, plist_new_string(entry.constData()));
    }
    return binaryPropertyList(array);
}

} // namespace tarrowin::testing
