/*
 * Builds the Info window's toolbar and turns its buttons and menu choices into commands run on the
 * window's store. The constructor creates the actions and connects them to the slots; nothing runs
 * until setReactor has supplied a store. Menu choices share slots and are told apart by an integer
 * tag kept as a property on each action, which the slots read from sender(). The Copy Attribute
 * choices are enabled by update from a given state, while the Open in List choices are worked out
 * from the store's current state just before that menu opens.
 */
#include "InfoWindow/InfoWindowToolbarController.h"

#include "Controls/LocalizableToolBarItem.h"
#include "Controls/MenuButtonAccessible.h"
#include "Controls/ThemeIcon.h"
#include "Shell/GlobalCommands.h"
#include "InfoWindow/CopyAttribute.h"
#include "InfoWindow/CopyableAttribute.h"
#include "Utilities/FileSystem.h"
#include "Utilities/Files.h"
#include "Utilities/HfsResourceFork.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/Localizable.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace tarrowin {

namespace {

constexpr const char* tableName = "InfoWindowToolbarController";

// A null item gives -1, which matches no tag in use. An item without the property reads as 0,
// because an invalid QVariant converts to 0, so each menu action must be given its tag explicitly.
int tagOf(const QObject* item) { return item ? item->property(InfoWindowToolbarController::tagProperty).toInt() : -1; }

} // namespace

// The toolbar and both menus are children of the window and are deleted with it, whereas the
// actions made here belong to the controller. The order of the calls below is the order of the
// buttons.
InfoWindowToolbarController::InfoWindowToolbarController(QMainWindow* window, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_toolbar(new QToolBar(window)),
      m_copyAttributeMenu(new QMenu(window)),
      m_openInListMenu(new QMenu(window)) {
    m_toolbar->setObjectName(QStringLiteral("infoWindowToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    window->addToolBar(Qt::TopToolBarArea, m_toolbar);

    toolbarItem(QStringLiteral("revealItem"), QStringLiteral("Reveal"), QStringLiteral("system-file-manager"),
                &InfoWindowToolbarController::revealItemInFinder);
    toolbarItem(QStringLiteral("openItem"), QStringLiteral("Open"), QStringLiteral("document-open"),
                &InfoWindowToolbarController::openFile);
    // Named as the menu names the same command.
    toolbarItem(QStringLiteral("finderInfoItem"), QStringLiteral("Finder Info"), QStringLiteral("document-properties"),
                &InfoWindowToolbarController::showFinderInfo);
    toolbarItem(QStringLiteral("copyItem"), QStringLiteral("Copy"), QStringLiteral("edit-copy"),
                &InfoWindowToolbarController::copyFile);
    toolbarItem(QStringLiteral("moveItem"), QStringLiteral("Move"), QStringLiteral("go-jump"),
                &InfoWindowToolbarController::moveFile);
    toolbarItem(QStringLiteral("trashItem"), QStringLiteral("Move to Trash"), QStringLiteral("user-trash"),
                &InfoWindowToolbarController::recycleItem);
    toolbarItem(QStringLiteral("renameItem"), QStringLiteral("Rename"), QStringLiteral("document-edit"),
                &InfoWindowToolbarController::renameItems);

    m_openInListMenu->setObjectName(QStringLiteral("openInListMenu"));
    // All three choices lead to one slot. The tags 0, 1 and 2 must agree with the branches in
    // openFilesInListView and updateOpenInListMenu.
    menuItem(m_openInListMenu, 0, localized(QStringLiteral("This Item"), QString::fromLatin1(tableName)),
             &InfoWindowToolbarController::openFilesInListView);
    menuItem(m_openInListMenu, 1, localized(QStringLiteral("Folder Contents"), QString::fromLatin1(tableName)),
             &InfoWindowToolbarController::openFilesInListView);
    menuItem(m_openInListMenu, 2, localized(QStringLiteral("All Items"), QString::fromLatin1(tableName)),
             &InfoWindowToolbarController::openFilesInListView);
    // Enabling is put off until the menu opens, so the folder check is made only when its result
    // will be seen.
    connect(m_openInListMenu, &QMenu::aboutToShow, this, &InfoWindowToolbarController::updateOpenInListMenu);

    m_copyAttributeMenu->setObjectName(QStringLiteral("copyAttributeMenu"));
    // The order is significant: a title's position becomes its tag, which copyAttribute turns back
    // into a CopyableAttribute and update compares with the enumerator's integer value. "Kind"
    // gets 0, "Fork Sizes" 4 and "Colon Parent" 14. Inserting or moving a title without the same
    // change in the enumeration would make choices copy the wrong attribute.
    const char* attributeTitles[] = {"Kind",         "Short Version", "Long Version",  "Size",        "Fork Sizes",
                                     "Created Date", "Modified Date", "Accessed Date", "Backup Date", "File Type",
                                     "Creator",      "Path",          "Colon Path",    "Parent",      "Colon Parent"};
    int tag = 0;
    for (const char* title : attributeTitles) {
        menuItem(m_copyAttributeMenu, tag++, localized(QString::fromLatin1(title), QString::fromLatin1(tableName)),
                 &InfoWindowToolbarController::copyAttribute);
    }

    // These actions have no slot of their own, since the choices in the attached menu do the work.
    const auto menuButton = [this](const QString& objectName, const QString& label, const QString& iconName,
                                   QMenu* menu) {
        auto* item = new LocalizableToolBarItem(label, this);
        item->setObjectName(objectName);
        item->setTable(QString::fromLatin1(tableName));
        item->setIcon(ThemeIcon::named(iconName));
        item->awakeFromNib();
        m_toolbar->addAction(item);
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(item))) {
            // InstantPopup opens the menu on a plain press, without a delay and without triggering
            // the button's action.
            button->setPopupMode(QToolButton::InstantPopup);
            // The button's own menu, not its action's: the accessibility tree offers to open only the button's.
            button->setMenu(menu);
            MenuButtonAccessible::adopt(button);
        }
    };
    menuButton(QStringLiteral("openInListItem"), QStringLiteral("Open in List"), QStringLiteral("view-list"),
               m_openInListMenu);
    menuButton(QStringLiteral("copyAttributeItem"), QStringLiteral("Copy Attribute"), QStringLiteral("edit-paste"),
               m_copyAttributeMenu);

    // Toolbar buttons take no focus by default, which leaves their commands out of reach of the keyboard; in a
    // narrow window the items that do not fit are reached through the extension button.
    for (QAction* item : m_toolbar->actions()) {
        // The toolbar creates a button as an action is added, so this loop has to come after the
        // last one. The filter installed here is what sends key presses to eventFilter.
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(item))) {
            button->setFocusPolicy(Qt::TabFocus);
            button->installEventFilter(this);
        }
    }
    // The extension button is Qt's own and is found by its internal object name. If that name is
    // not found, the toolbar still works and only this button's focus and accessible name are left
    // alone.
    if (auto* extension = m_toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        extension->setFocusPolicy(Qt::TabFocus);
        extension->setAccessibleName(localized(QStringLiteral("More Items"), QString::fromLatin1(tableName)));
    }
}

// Return presses a focused toolbar button as Space does, and opens the menu of a menu button.
bool InfoWindowToolbarController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The event type has been checked first, which is what makes the cast to QKeyEvent valid.
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // A menu button is opened rather than clicked, because its action is connected to
            // nothing here. For the others, click triggers the action and so its slot; a disabled
            // button ignores it.
            if (button->menu()) {
                button->showMenu();
            } else {
                button->click();
            }
            // Consumes the key so that neither the button nor its parents handle it a second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The action is created with the controller as parent, and its slot takes no arguments, so the
// checked flag sent by triggered is dropped.
QAction* InfoWindowToolbarController::toolbarItem(const QString& objectName, const QString& label,
                                                  const QString& iconName,
                                                  void (InfoWindowToolbarController::*slot)()) {
    auto* item = new LocalizableToolBarItem(label, this);
    item->setObjectName(objectName);
    item->setTable(QString::fromLatin1(tableName));
    item->setIcon(ThemeIcon::named(iconName));
    item->awakeFromNib();
    connect(item, &QAction::triggered, this, slot);
    m_toolbar->addAction(item);
    return item;
}

// Sets the tag that the shared slots later read back through sender().
QAction* InfoWindowToolbarController::menuItem(QMenu* menu, int tag, const QString& title,
                                               void (InfoWindowToolbarController::*slot)()) {
    QAction* item = menu->addAction(title);
    item->setProperty(tagProperty, tag);
    connect(item, &QAction::triggered, this, slot);
    return item;
}

// Searches by tag rather than by position, so separators or a changed order in the menu would not
// shift the result. Returns null when no item has the tag, and callers must check for it.
QAction* InfoWindowToolbarController::copyAttributeItem(int tag) const {
    for (QAction* item : m_copyAttributeMenu->actions()) {
        if (tagOf(item) == tag) {
            return item;
        }
    }
    return nullptr;
}

void InfoWindowToolbarController::update(const InfoWindowState& state) {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    const auto enable = [this](std::initializer_list<CopyableAttribute> attributes, bool enabled) {
        for (const CopyableAttribute attribute : attributes) {
            if (QAction* item = copyAttributeItem(static_cast<int>(attribute))) {
                item->setEnabled(enabled);
            }
        }
    };
    // Folders lose the choices that make sense only for files and need no further reads. Each
    // attribute disabled here has to be set again in the file branch below, or it would stay
    // disabled after the window moved from a folder to a file.
    if (shown->fileSystem().isDirectory(*shown)) {
        enable({CopyableAttribute::shortVersion, CopyableAttribute::longVersion, CopyableAttribute::forkSizes,
                CopyableAttribute::backupDate, CopyableAttribute::fileType, CopyableAttribute::creator},
               false);
        return;
    }
    enable({CopyableAttribute::forkSizes}, true);
    const auto finder = shown->fileSystem().finderAttributes(*shown);
    // The resource fork is opened only if the Finder attributes could be read. Both version
    // choices then depend on the fork having at least one "vers" resource; a missing fork disables
    // them.
    const auto fork = finder ? HfsResourceFork::forItem(shown->url().pathBytes()) : nullptr;
    const bool hasVersion = fork && !fork->resources(QStringLiteral("vers")).isEmpty();
    enable({CopyableAttribute::shortVersion, CopyableAttribute::longVersion}, hasVersion);
    // Offered only when a backup date is actually recorded for the file.
    enable({CopyableAttribute::backupDate}, finder && finder->lastBackupDate().has_value());
    enable({CopyableAttribute::fileType, CopyableAttribute::creator}, true);
}

void InfoWindowToolbarController::updateOpenInListMenu() {
    if (!m_reactor) {
        return;
    }
    const InfoWindowState state = m_reactor->currentState();
    const auto shown = state.shownPath();
    for (QAction* item : m_openInListMenu->actions()) {
        if (item->isSeparator()) {
            continue;
        }
        // Folder Contents needs a shown folder, and All Items needs more than one item, as with a
        // single one it would equal This Item. The item tagged 0 is left as it is.
        if (tagOf(item) == 1) {
            item->setEnabled(shown && Files::type(*shown) == FileType::directory);
        } else if (tagOf(item) == 2) {
            item->setEnabled(state.paths.size() > 1);
        }
    }
}

void InfoWindowToolbarController::revealItemInFinder() { runAtStore(GlobalCommands::reveal()); }

void InfoWindowToolbarController::openFile() { runAtStore(GlobalCommands::open()); }

void InfoWindowToolbarController::showFinderInfo() { runAtStore(GlobalCommands::finderInfo()); }

void InfoWindowToolbarController::copyFile() { runAtStore(GlobalCommands::copy()); }

void InfoWindowToolbarController::recycleItem() { runAtStore(GlobalCommands::trash()); }

void InfoWindowToolbarController::moveFile() { runAtStore(GlobalCommands::move()); }

void InfoWindowToolbarController::renameItems() {
    // Unlike the other buttons, this one passes the window's whole list instead of leaving the
    // command to act on the shown item. The window goes along as the second argument.
    if (m_reactor) {
        runAtStore(GlobalCommands::rename(m_reactor->currentState().paths.list(), m_window));
    }
}

void InfoWindowToolbarController::runAtStore(const GlobalCommands& command) {
    // Until setReactor is called there is no store, and a click does nothing.
    if (m_reactor) {
        m_reactor->run(command);
    }
}

void InfoWindowToolbarController::openFilesInListView() {
    if (!m_reactor) {
        return;
    }
    // sender() is set only while a signal is being delivered. Called directly, the slot gets -1
    // and runs no command.
    const int tag = tagOf(sender());
    if (tag == 0) {
        m_reactor->run(GlobalCommands::list());
    } else if (tag == 1) {
        // The state is held in a local copy, so the item tested as a folder is the same one whose
        // contents are read.
        const InfoWindowState state = m_reactor->currentState();
        const auto shown = state.shownPath();
        GlobalCommands::Paths contents;
        if (shown && shown->fileSystem().isDirectory(*shown)) {
            // The folder is read at the moment of the choice, so the list holds what is in it now.
            if (auto entries = shown->fileSystem().contentsOf(*shown)) {
                contents = std::vector<Path>(entries->begin(), entries->end());
            }
        }
        m_reactor->run(GlobalCommands::list(contents));
    } else if (tag == 2) {
        m_reactor->run(GlobalCommands::list(m_reactor->currentState().paths.list()));
    }
}

void InfoWindowToolbarController::copyAttribute() {
    // The tag is converted with a check, and a tag that names no attribute runs nothing.
    const auto attribute = copyableAttributeFromTag(tagOf(sender()));
    if (attribute && m_reactor) {
        m_reactor->run(CopyAttribute(*attribute));
    }
}

} // namespace tarrowin
