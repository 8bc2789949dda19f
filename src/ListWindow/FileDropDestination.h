#pragma once

#include "ListWindow/FileDropDelegate.h"

#include <QWidget>

#include <memory>
#include <vector>

class QMimeData;

namespace tarrowin {

// The part of a window that takes files dragged onto it from a file manager or any other program. It reads the
// dropped addresses and hands the local files, in the drag's order, to its delegate on a background thread. It
// offers the dragging program a copy or a link, never a move, so the program never deletes what it dragged.
class FileDropDestination : public QWidget {
    Q_OBJECT
public:
    explicit FileDropDestination(QWidget* parent = nullptr);

    // Held weakly: a drop handed over after the delegate has gone adds nothing.
    void setDelegate(std::weak_ptr<FileDropDelegate> delegate) { m_delegate = std::move(delegate); }

    // The local files a drag carries, in its order; addresses of anything else are skipped with a warning.
    static std::vector<FileUrl> droppedFiles(const QMimeData& data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::weak_ptr<FileDropDelegate> m_delegate;
};

} // namespace tarrowin
