#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QAction;
class QMenu;

namespace tarrowin {

// The menu items that drive the desktop's file manager through its scripts: emptying the Trash after the file
// manager's own confirmation, and quitting or restarting the file manager.
class TrashAndFinderMenu : public QObject {
    Q_OBJECT
public:
    explicit TrashAndFinderMenu(QObject* parent = nullptr);

    // Adds the menu's items: Empty Trash, Quit File Manager (its identifier says quit only), Restart File Manager.
    void fill(QMenu* menu);

    // The scripts, each made once.
    static const QString& countItemsInTrash();
    static const QString& emptyTrashWithWarning();

public slots:
    // Counts the items of every trash; with none, says so, else has the user confirm and empties them all. The
    // work runs in the background (the confirmation on the GUI thread), since a trash may hold a tree of any
    // size; a second request while one is under way is passed over.
    void emptyTrash(QAction* sender = nullptr);
    // Quits the file manager, then starts it again unless the sender's identifier contains "quit".
    void killFinder(QAction* sender = nullptr);

signals:
    // On the GUI thread, when a request to empty the Trash has been carried out, or refused, or found it empty.
    void emptyTrashEnded();

private:
    std::atomic<bool> m_emptying{false};
};

} // namespace tarrowin
