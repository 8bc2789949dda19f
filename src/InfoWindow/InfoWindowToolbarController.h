#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace tarrowin {

class GlobalCommands;

// The Info window's toolbar: the file commands on the shown item (reveal, open, Finder information, copy, move
// to the Trash, move), rename of every item of the window, the Open in List menu and the Copy Attribute menu,
// whose items it enables by the kind of the shown item.
class InfoWindowToolbarController : public QObject {
    Q_OBJECT

public:
    // The property that holds a menu item's tag.
    static constexpr const char* tagProperty = "tag";

    // Adds the toolbar to the window.
    explicit InfoWindowToolbarController(QMainWindow* window, QObject* parent = nullptr);

    void setReactor(std::shared_ptr<InfoWindowStore> reactor) { m_reactor = std::move(reactor); }

    void update(const InfoWindowState& state);

    QToolBar* toolbar() const { return m_toolbar; }
    QMenu* copyAttributeMenu() const { return m_copyAttributeMenu; }
    QMenu* openInListMenu() const { return m_openInListMenu; }

public slots:
    void revealItemInFinder();
    void openFile();
    void showFinderInfo();
    void copyFile();
    void recycleItem();
    void moveFile();
    void renameItems();
    void openFilesInListView();
    void copyAttribute();
    // Enables the Open in List choices for the item shown now.
    void updateOpenInListMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* toolbarItem(const QString& objectName, const QString& label, const QString& iconName,
                         void (InfoWindowToolbarController::*slot)());
    QAction* menuItem(QMenu* menu, int tag, const QString& title, void (InfoWindowToolbarController::*slot)());
    QAction* copyAttributeItem(int tag) const;
    // Without paths the command acts on the shown item, the window's selection.
    void runAtStore(const GlobalCommands& command);

    QPointer<QMainWindow> m_window;
    QToolBar* m_toolbar;
    QMenu* m_copyAttributeMenu;
    QMenu* m_openInListMenu;
    std::shared_ptr<InfoWindowStore> m_reactor;
};

} // namespace tarrowin
