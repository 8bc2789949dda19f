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
    // The names the folder's ".hidden" file lists; empty when it has none.
    static QList<QByteArray> listedNames(const QByteArray& folder);
    // The name begins with "." or its folder lists it.
    static bool isHidden(const QByteArray& itemPath);
    static bool isListed(const QByteArray& itemPath);

    // Adds the item's name to or removes it from the folder's ".hidden" file, which is replaced atomically
    // (the other lines kept as they were). A dot-name cannot be made visible. Throws FileSystemError.
    static void setListed(const QByteArray& itemPath, bool listed);
};

} // namespace tarrowin
