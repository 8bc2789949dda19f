#pragma once

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>

class QAction;
class QMenuBar;

namespace tarrowin {

class AppDelegate;

// The application's main menu. One set of menus serves every window: each window shows them in a menu bar of
// its own, and a command acts on the active (key) window.
class MainMenu : public QObject {
    Q_OBJECT
public:
    // The property holding a menu item's tag, as the interface files of the system number their items.
    static constexpr const char* tagProperty = "tag";

    explicit MainMenu(AppDelegate* delegate, QObject* parent = nullptr);
    ~MainMenu() override;

    // The top-level menus in menu-bar order.
    const QList<QMenu*>& menus() const { return m_menus; }

    // The top-level item with the tag, or nullptr.
    QAction* itemWithTag(int tag) const;

    // Empty menus that the List menu and the Trash and Finder menu fill at start-up; a menu shows in the menu bar
    // once it has items.
    QMenu* listMenu() const { return m_listMenu; }
    QMenu* trashMenu() const { return m_trashMenu; }

    // A new menu bar holding the menus, for one window.
    QMenuBar* makeMenuBar(QWidget* window) const;

    // Gives the window the main menu's menu bar, unless it is a dialog or already has one. Uses the application
    // delegate's main menu; without one it does nothing.
    static void installOn(QWidget* window);
    // The same with this main menu.
    void attachTo(QWidget* window) const;

protected:
    // Every top-level window gets the menu bar when it is first shown, whoever shows it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* addMenu(const QString& title, int tag = 0);
    QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut = {});
    void showFilledMenus() const;

    QList<QMenu*> m_menus;
    QMenu* m_listMenu = nullptr;
    QMenu* m_trashMenu = nullptr;
};

} // namespace tarrowin
