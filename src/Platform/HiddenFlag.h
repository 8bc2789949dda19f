#pragma once

#include <QByteArray>
#include <QList>

namespace tarrowin {

// Visibility as Linux file managers keep it: a name beginning with "." is hidden, and so is a name listed in
// the ".hidden" file of its folder (one name to a line). The Finder's invisible flag is read apart.
class HiddenFlag {
public:
    static constexpr const char* listName = ".hidden";

    static bool isDotName(const QByteArray& name);
    // The names a ".hidden" file's bytes list, one to a line (a line ending in CR LF names what comes before
    // the CR), empty lines left out, in one pass over any bytes.
    static QList<QByteArray> parseList(const QByteArray& bytes);
    // The names the folder's ".hidden" file lists; empty when it has none, or when it is not a regular file
    // of a sensible size (read without following a link or blocking, as anyone may plant one in a shared folder).
    static QList<QByteArray> listedNames(const QByteArray& folder);
    // The name begins with "." or its folder lists it.
    static bool isHidden(const QByteArray& itemPath);
    static bool isListed(const QByteArray& itemPath);

    // Adds the item's name to or removes it from the folder's ".hidden" file, which is replaced atomically
    // (the other lines kept as they were). A dot-name cannot be made visible. Whether the file changed.
    // Throws FileSystemError, also when the list is no regular file or too large to read.
    static bool setListed(const QByteArray& itemPath, bool listed);
};

} // namespace tarrowin
