/*
 * Creates one set of top-level menus and shows it in a separate menu bar for each window. The
 * constructor builds the menus and installs an event filter on the application; when a window is
 * shown, the filter calls attachTo, which decides whether it gets a bar. The List and Trash menus
 * start empty, and makeMenuBar hides menus without items, so they need filling before a bar is
 * made to appear in it.
 */
#include "MainMenu/MainMenu.h"

#include "Shell/AppDelegate.h"
#include "Controls/LocalizableMenuItem.h"
#include "Controls/LocalizedControls.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

namespace tarrowin {

MainMenu::MainMenu(AppDelegate* delegate, QObject* parent) : QObject(parent) {
    // Each title carries its own Alt+letter, so the keyboard reaches every menu of every window.
    QMenu* application = addMenu(QStringLiteral("&Tarrowin"));
    connect(addItem(application, QStringLiteral("About Tarrowin")), &QAction::triggered, delegate,
            [delegate] { delegate->showAboutWindow(); });
    application->addSeparator();
    connect(addItem(application, QStringLiteral("Preferences…"), QKeySequence(QStringLiteral("Ctrl+,"))),
            &QAction::triggered, delegate, [delegate] { delegate->showPreferences(); });
    application->addSeparator();
    // The queued connection lets the menu finish handling the click before the application quits
    // from the event loop.
    connect(addItem(application, QStringLiteral("Quit Tarrowin"), QKeySequence::Quit), &QAction::triggered, qApp,
            &QCoreApplication::quit, Qt::QueuedConnection);

    // Its first item becomes the close-window command when launching has finished.
    QMenu* file = addMenu(QStringLiteral("&File"), 1);
    addItem(file, QStringLiteral("Close"), QKeySequence::Close);
    file->addSeparator();
    connect(addItem(file, QStringLiteral("Get Info…"), QKeySequence(QStringLiteral("Ctrl+I"))), &QAction::triggered,
            delegate, [delegate] { delegate->showTarrowinInfo(); });
    connect(addItem(file, QStringLiteral("Finder Info…"), QKeySequence(QStringLiteral("Ctrl+Shift+I"))),
            &QAction::triggered, delegate, [delegate] { delegate->showFinderInfo(); });

    QMenu* find = addMenu(QStringLiteral("F&ind"));
    connect(addItem(find, QStringLiteral("Find…"), QKeySequence::Find), &QAction::triggered, delegate,
            [delegate] { delegate->openOrFocusOnFindWindow(); });

    m_listMenu = addMenu(QStringLiteral("&List"));
    m_trashMenu = addMenu(QStringLiteral("T&rash"));
    // A filter on the application object sees the events of other objects too, so windows need not
    // register themselves.
    if (qApp) {
        qApp->installEventFilter(this);
    }

    for (auto* menu : m_menus) {
        LocalizedControls::awakeFromInterface(menu);
    }
}

// The menus are created without a parent and the bars only display them, so they are deleted here.
MainMenu::~MainMenu() { qDeleteAll(m_menus); }

QMenu* MainMenu::addMenu(const QString& title, int tag) {
    auto* menu = new QMenu(LocalizableMenuItem::translated(title));
    if (tag != 0) {
        menu->menuAction()->setProperty(tagProperty, tag);
    }
    m_menus.append(menu);
    return menu;
}

QAction* MainMenu::addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut) {
    auto* item = new LocalizableMenuItem(title, menu);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
    }
    menu->addAction(item);
    return item;
}

// The File menu is found with tag 1. A menu without the property reads as 0, so 0 is no usable
// tag.
QAction* MainMenu::itemWithTag(int tag) const {
    for (auto* menu : m_menus) {
        if (menu->menuAction()->property(tagProperty).toInt() == tag) {
            return menu->menuAction();
        }
    }
    return nullptr;
}

QMenuBar* MainMenu::makeMenuBar(QWidget* window) const {
    showFilledMenus();
    auto* bar = new QMenuBar(window);
    for (auto* menu : m_menus) {
        bar->addMenu(menu);
    }
    return bar;
}

void MainMenu::showFilledMenus() const {
    for (auto* menu : m_menus) {
        // Visibility is set on the action that the bars share, so a change here reaches bars made
        // earlier as well.
        menu->menuAction()->setVisible(!menu->actions().isEmpty());
    }
}

void MainMenu::installOn(QWidget* window) {
    if (auto* delegate = AppDelegate::shared(); delegate && delegate->mainMenu()) {
        delegate->mainMenu()->attachTo(window);
    }
}

void MainMenu::attachTo(QWidget* window) const {
    // Popups, tool tips and other special window types are turned away here along with dialogs and
    // child widgets.
    if (!window || !window->isWindow() || window->windowType() != Qt::Window || qobject_cast<QDialog*>(window)) {
        return;
    }
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
        // An interface file's own menu bar is empty unless its window fills it.
        auto* ownBar = qobject_cast<QMenuBar*>(mainWindow->menuWidget());
        // A menu bar that has items, or a menu widget of another kind, is left in place.
        if (!mainWindow->menuWidget() || (ownBar && ownBar->actions().isEmpty())) {
            mainWindow->setMenuBar(makeMenuBar(mainWindow));
        }
        return;
    }
    // A window that is no QMainWindow holds the bar in its layout, so without a layout it gets
    // none. The menuBar test keeps a second show from adding another.
    if (auto* layout = window->layout(); layout && !layout->menuBar()) {
        layout->setMenuBar(makeMenuBar(window));
    }
}

bool MainMenu::eventFilter(QObject* watched, QEvent* event) {
    // Show arrives each time a widget is shown, child widgets included; attachTo sorts out which
    // ones matter.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        attachTo(static_cast<QWidget*>(watched));
    }
    // The event is passed on unchanged, so the widget still handles its own show.
    return QObject::eventFilter(watched, event);
}

} // namespace tarrowin
