#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tarrowin {

// The desktop's services for items: opening, revealing in the file manager, moving to the Trash, icons.
// Paths are absolute, in the file system's bytes.
class Workspace {
public:
    struct RecycleOutcome {
        // Each item that went to the Trash: its path before, and where it is now.
        QList<QPair<QByteArray, QByteArray>> moved;
        // The first failure, absent when every item went.
        std::optional<QString> error;
    };

    // Opens the item with its default application, or with the named program. False when nothing was started.
    static bool openFile(const QByteArray& path, const std::optional<QString>& application = std::nullopt);

    // Shows the items selected in the file manager; without a file manager on the session bus, opens the folder
    // of each item instead.
    static void activateFileViewerSelecting(const QList<QByteArray>& paths);

    // Moves every item to the freedesktop Trash of its volume; an item that cannot go is skipped.
    static RecycleOutcome recycle(const QList<QByteArray>& paths);

    // The item's icon as the desktop's theme shows it. GUI thread.
    static QIcon icon(const QByteArray& path);
};

} // namespace tarrowin
