/*
 * Finds icons and type descriptions by matching file names against the MIME database, while
 * folders are settled first and skip that lookup.
 */
#include "Utilities/NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QIcon>

namespace tarrowin {

QIcon NameOnlyIconProvider::icon(IconType type) const { return QAbstractFileIconProvider::icon(type); }

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir()) {
        return icon(Folder);
    }
    const QMimeType kind = mimeTypeOf(info);
    // Falls back in steps: the exact type's theme icon, then the generic one, then the plain file
    // icon, so a sparse theme still shows something.
    return QIcon::fromTheme(kind.iconName(), QIcon::fromTheme(kind.genericIconName(), icon(File)));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) {
        return QAbstractFileIconProvider::type(info);
    }
    return mimeTypeOf(info).comment();
}

QMimeType NameOnlyIconProvider::mimeTypeOf(const QFileInfo& info) const {
    return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace tarrowin
