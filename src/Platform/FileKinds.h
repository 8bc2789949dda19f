#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <optional>

namespace tarrowin {

// What kind of item a path holds, as the MIME database describes it to the user.
class FileKinds {
public:
    // The description of the item's type: from its mode for folders, links and special files, from its name
    // and first bytes for files; absent when the database does not recognise it.
    static std::optional<QString> kind(const QByteArray& path, mode_t mode);

    // A folder that the user sees as one item: it has the bundle flag or a bundle extension.
    static bool isPackage(const QByteArray& path, bool isDirectory, bool hasBundleFlag);
    static bool hasBundleExtension(const QByteArray& name);
};

} // namespace tarrowin
