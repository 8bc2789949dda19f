#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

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

// A binary property list of arrays each holding the next, `depth` levels deep, written by hand: the library's
// own writer recurses as deeply as its reader.
inline QByteArray nestedBinaryArrays(int depth) {
    QByteArray bytes("bplist00");
    QList<quint32> offsets;
    for (int level = 0; level < depth; ++level) {
        offsets.append(static_cast<quint32>(bytes.size()));
        if (level + 1 < depth) {
            bytes += char(0xA1);
            QByteArray reference(4, '\0');
            qToBigEndian<quint32>(static_cast<quint32>(level + 1), reference.data());
            bytes += reference;
        } else {
            bytes += char(0xA0);
        }
    }
    const auto offsetTable = static_cast<quint64>(bytes.size());
    for (const quint32 offset : offsets) {
        QByteArray entry(4, '\0');
        qToBigEndian(offset, entry.data());
        bytes += entry;
    }
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = 4;
    qToBigEndian<quint64>(static_cast<quint64>(depth), trailer.data() + 8);
    qToBigEndian<quint64>(0, trailer.data() + 16);
    qToBigEndian<quint64>(offsetTable, trailer.data() + 24);
    return bytes + trailer;
}

inline QByteArray nestedXmlArrays(int depth) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
           QByteArray("<array>").repeated(depth) + "<string>deep</string>" + QByteArray("</array>").repeated(depth) +
           "</plist>";
}

} // namespace tarrowin::testing
