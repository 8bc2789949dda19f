#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tarrowin {

// Walks everything below a folder without following symbolic links, visiting no folder twice and staying
// off pseudo and network file systems (unless the folder itself is on one). Parts it cannot enter are passed
// over.
class FolderWalk {
public:
    // The sum of the sizes of the files and links below the folder; 0 when it cannot be walked.
    static qint64 totalSize(const QByteArray& folder);
};

} // namespace tarrowin
