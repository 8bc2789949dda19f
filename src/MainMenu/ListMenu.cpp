/*
 * Builds the List menu and carries out its commands. The fixed items are made once, while the
 * shortcuts submenu is made anew at each opening from the current volumes, home folder and
 * standard folders. Each shortcut stores its target in a property of its action; choosing it turns
 * the target into paths and runs a list command at the application store. The add and remove
 * commands instead look up the List window that is active at that moment and do nothing without
 * one.
 */
#include "MainMenu/ListMenu.h"

#include "Components/LogBackend.h"
#include "Components/Reporting.h"
#include "Shell/GlobalCommands.h"
#include "MainMenu/MenuCommand.h"
#include "Platform/FreedesktopTrash.h"
#include "Platform/StandardFolders.h"
#include "Platform/Workspace.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Localizable.h"
#include "Shell/WindowServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

constexpr int menuIconSize = 16;

// addShortcut writes this property and vantrelItemSelected reads it back, so both must use the
// same key.
const char* shortcutProperty = "folderShortcut";

Path pathOf(const QString& folder) { return Path(FileSystems::defaultSystem(), FileUrl::fromPath(folder)); }

bool existsAt(const QString& folder) {
    struct stat status {};
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0;
}

// Keeps the order of the candidates, since addFolders may take its icon from the first folder that
// exists.
std::vector<Path> existingFolders(const QStringList& candidates) {
    std::vector<Path> folders;
    for (const QString& candidate : candidates) {
        if (existsAt(candidate)) {
            folders.push_back(pathOf(candidate));
        }
    }
    return folders;
}

// A null icon stays null, which is what addFolders tests before using its fallback.
QIcon sized(const QIcon& icon) { return icon.isNull() ? icon : QIcon(icon.pixmap(menuIconSize, menuIconSize)); }

QIcon folderImage() { return sized(QIcon::fromTheme(QStringLiteral("folder"))); }

// Asks the user database for the real user ID first, then the USER variable, and last uses the
// name of the home folder.
QString loginName() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return qEnvironmentVariable("USER", QDir::home().dirName());
}

// Titles sort together whatever their case, without the user's locale rules; equal ones keep their order.
template <class Item> void sortByTitle(std::vector<Item>& items) {
    // Lower-casing puts "apple" before "Banana"; a plain comparison would put the capital B first.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.title.toLower() < b.title.toLower(); });
}

// Shortcuts are gathered in this form so they can be sorted by title before any action is added to
// the menu.
struct PendingShortcut {
    QString title;
    QIcon icon;
    Path path;
};

std::vector<Path> trashContents() {
    std::vector<Path> items;
    for (const QByteArray& files : FreedesktopTrash().filesFolders()) {
        const Path folder(FileSystems::defaultSystem(), FileUrl::fromPathBytes(files));
        if (const auto contents = folder.fileSystem().contentsOf(folder)) {
            items.insert(items.end(), contents->begin(), contents->end());
        } else {
            // A trash folder that cannot be listed appears itself in place of its contents, so it
            // is not silently lost.
            items.push_back(folder);
        }
    }
    return items;
}

} // namespace

// Serves as the object name of the shortcuts submenu and its home submenu; validateMenuItem
// enables whatever is in a menu with this name.
const QString& ListMenu::vantrelIdentifier() {
    static const QString identifier = QStringLiteral("vantrel");
    return identifier;
}

ListMenu::ListMenu(std::shared_ptr<StateStore<GlobalState>> applicationStore, VolumeSource volumes, QObject* parent)
    : QObject(parent),
      m_store(std::move(applicationStore)),
      m_volumes(volumes ? std::move(volumes) : VolumeSource(&FileSystems::mountedVolumes)) {}

void ListMenu::fill(QMenu* menu) {
    connect(menu->addAction(QStringLiteral("New List")), &QAction::triggered, this, &ListMenu::newListWindow);
    menu->addAction(localized(QStringLiteral("Open List..."), QStringLiteral("ListMenu")));
    QMenu* shortcuts = menu->addMenu(QStringLiteral("Folder Shortcuts"));
    shortcuts->setObjectName(vantrelIdentifier());
    // The order matters: rebuilding replaces the actions, so validation has to run on the new
    // ones.
    connect(shortcuts, &QMenu::aboutToShow, this, [this, shortcuts] {
        rebuildFolderShortcuts(shortcuts);
        validateItems(shortcuts);
    });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Add Files and Folders...")), &QAction::triggered, this,
            &ListMenu::addToFrontWindow);
    connect(menu->addAction(QStringLiteral("Remove Selected Items")), &QAction::triggered, this,
            &ListMenu::removeFromFrontWindow);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateItems(menu); });
}

void ListMenu::validateItems(QMenu* menu) const {
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator()) {
            item->setEnabled(validateMenuItem(item));
        }
    }
}

bool ListMenu::validateMenuItem(const QAction* item) const {
    QMenu* menu = nullptr;
    // An action can be attached to several objects, not all of them menus; the first menu found
    // decides. An action in no menu is disabled.
    for (QObject* owner : item->associatedObjects()) {
        if ((menu = qobject_cast<QMenu*>(owner))) {
            break;
        }
    }
    if (!menu) {
        return false;
    }
    const QString identifier = menu->objectName();
    LOG_DEBUG("validating item [{}] from menu [{}]", item->text(), identifier);
    if (identifier == vantrelIdentifier()) {
        return true;
    }
    if (item->text() == localized(QStringLiteral("Open List..."), QStringLiteral("ListMenu"))) {
        return false;
    }
    // The position counts separators. fill puts New List at 0, Folder Shortcuts at 2, a separator
    // at 3 and the window commands at 4 and 5. An item inserted before those would shift them, and
    // this bound would have to move too.
    const qsizetype index = menu->actions().indexOf(const_cast<QAction*>(item));
    if (index >= 0 && index <= 3) {
        return true;
    }
    // The remaining items are enabled only while the active window is a List window.
    const auto service = WindowServices::listWindow();
    return service && service->listWindowOf(QApplication::activeWindow()) != nullptr;
}

void ListMenu::newListWindow() { m_store->run(GlobalCommands::list()); }

void ListMenu::addToFrontWindow() {
    if (const auto service = WindowServices::listWindow()) {
        if (const auto window = service->listWindowOf(QApplication::activeWindow())) {
            window->selectItemsToAdd();
        }
    }
}

void ListMenu::removeFromFrontWindow() {
    if (const auto service = WindowServices::listWindow()) {
        if (const auto window = service->listWindowOf(QApplication::activeWindow())) {
            window->removeSelectedItems();
        }
    }
}

void ListMenu::vantrelItemSelected(QAction* sender) {
    // An action without the property yields a default FolderShortcut, whose target is the
    // monostate and ends in the warning branch below.
    const FolderShortcut shortcut = sender->property(shortcutProperty).value<FolderShortcut>();
    std::vector<Path> list;
    if (const auto* deferred = std::get_if<FolderShortcut::DeferredList>(&shortcut.target)) {
        list = (*deferred)();
    } else if (const auto* paths = std::get_if<std::vector<Path>>(&shortcut.target)) {
        list = *paths;
    } else if (const auto* folder = std::get_if<Path>(&shortcut.target)) {
        // The folder is read now, not when the menu was built. If it is no longer a directory or
        // cannot be listed, the list command still runs, with an empty list.
        if (folder->fileSystem().isDirectory(*folder)) {
            const auto contents = folder->fileSystem().contentsOf(*folder);
            list = contents ? std::vector<Path>(contents->begin(), contents->end()) : std::vector<Path>();
        }
    } else {
        LOG_WARNING("vantrel item had no represented object. title={}", sender->text());
        Reporting::trackEvent(QStringLiteral("Vantrel Item with no paths"),
                              {{QStringLiteral("title"), sender->text()}});
        return;
    }
    m_store->run(MenuCommand::list(std::move(list)));
}

QAction* ListMenu::addShortcut(QMenu* menu, const QString& title, const QIcon& icon, FolderShortcut shortcut) {
    QAction* item = menu->addAction(icon, title);
    item->setProperty(shortcutProperty, QVariant::fromValue(std::move(shortcut)));
    // The signal passes no action along, so the lambda captures the item whose property is to be
    // read.
    connect(item, &QAction::triggered, this, [this, item] { vantrelItemSelected(item); });
    return item;
}

// Fills the menu in groups: volumes, the home folder with its submenu, the standard places and
// trash, then crash reports. Volumes and home subfolders are sorted by title; the standard places
// keep the order written here.
void ListMenu::rebuildFolderShortcuts(QMenu* menu) {
    LOG_DEBUG("recalculating Vantrel\u2122 menu");
    menu->clear();
    // clear() deletes the actions the menu owns but not the home submenu, which is a child widget.
    // Without this step one more would pile up at each opening.
    for (QMenu* submenu : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        submenu->deleteLater();
    }

    std::vector<PendingShortcut> volumes;
    for (const Volume& volume : m_volumes()) {
        const QByteArray mountPoint = volume.mountLocation.url().pathBytes();
        // Only these exact mount points are left out; a volume mounted at /home/data, for example,
        // still shows.
        if (mountPoint == "/home" || mountPoint == "/net") {
            continue;
        }
        // One volume that cannot be named is left out; the others still show.
        if (volume.name.isEmpty()) {
            LOG_WARNING("volume without a name skipped. path={}", volume.mountLocation.description());
            continue;
        }
        // The theme's icon comes first, and the icon the workspace gives for the mount point is
        // the fallback.
        const QIcon icon =
            QIcon::fromTheme(volume.isLocal ? QStringLiteral("drive-harddisk") : QStringLiteral("folder-remote"),
                             Workspace::icon(mountPoint));
        volumes.push_back({volume.name, sized(icon), volume.mountLocation});
    }
    sortByTitle(volumes);
    for (const PendingShortcut& volume : volumes) {
        // A single Path as target means that choosing the volume lists its contents.
        addShortcut(menu, volume.title, volume.icon, {volume.path});
    }
    menu->addSeparator();

    const Path home = pathOf(QDir::homePath());
    auto* homeMenu = new QMenu(menu);
    // Its entries are folder shortcuts like the others: enabled whichever window is key.
    homeMenu->setObjectName(vantrelIdentifier());
    std::vector<PendingShortcut> subfolders;
    // A home folder that cannot be listed leaves the submenu empty instead of stopping the
    // rebuild.
    for (const Path& child : home.fileSystem().contentsOf(home).value_or(QList<Path>())) {
        const QString name = child.url().lastComponent();
        // Plain files and names that start with a dot are left out.
        if (!name.startsWith(QLatin1Char('.')) && child.fileSystem().isDirectory(child)) {
            subfolders.push_back({name, QIcon(), child});
        }
    }
    sortByTitle(subfolders);
    for (const PendingShortcut& subfolder : subfolders) {
        addShortcut(homeMenu, subfolder.title, QIcon(), {subfolder.path});
    }
    // This submenu is already filled, so opening it only needs validation, unlike the shortcuts
    // menu, which is rebuilt first.
    connect(homeMenu, &QMenu::aboutToShow, this, [this, homeMenu] { validateItems(homeMenu); });
    QAction* homeItem = addShortcut(
        menu, loginName(),
        sized(QIcon::fromTheme(QStringLiteral("user-home"), Workspace::icon(home.url().pathBytes()))), {home});
    homeItem->setMenu(homeMenu);
    menu->addSeparator();

    using Place = StandardFolders::Place;
    const QIcon folder = folderImage();
    // Adds one title for all existing folders of a place, or nothing when none exists. With
    // `iconOfFirstFolder` the first folder's own icon is used, unless it is null.
    auto addFolders = [&](const QString& title, Place place, const QIcon& fallbackIcon, bool iconOfFirstFolder) {
        const std::vector<Path> folders = existingFolders(StandardFolders::candidates(place));
        if (folders.empty()) {
            return;
        }
        const QIcon icon = iconOfFirstFolder ? sized(Workspace::icon(folders.front().url().pathBytes())) : fallbackIcon;
        // The target is a vector here, so choosing the item lists these folders themselves, not
        // what is in them.
        addShortcut(menu, title, icon.isNull() ? fallbackIcon : icon, {folders});
    };
    addFolders(QStringLiteral("Application Support"), Place::ApplicationData, folder, false);
    addFolders(QStringLiteral("Caches"), Place::Caches, folder, false);
    // The folders are looked up twice: now, to decide whether the item appears, and again when it
    // is chosen, so the list reflects the folders existing at that time.
    if (!existingFolders(StandardFolders::candidates(Place::ContextualMenuItems)).empty()) {
        addShortcut(menu, QStringLiteral("Contextual Menu Items"), folder, {FolderShortcut::DeferredList([] {
                        return existingFolders(StandardFolders::candidates(Place::ContextualMenuItems));
                    })});
    }
    addFolders(QStringLiteral("Fonts"), Place::Fonts, folder, false);
    addFolders(QStringLiteral("Library"), Place::Library, folder, true);
    addFolders(QStringLiteral("Logs"), Place::Logs, folder, false);
    addFolders(QStringLiteral("Preferences"), Place::Preferences, folder, true);
    if (!FreedesktopTrash().filesFolders().isEmpty()) {
        // The trash is read while the menu is built, so the item lists what was there when the
        // menu opened.
        addShortcut(menu, QStringLiteral("Trash Folders"), sized(QIcon::fromTheme(QStringLiteral("user-trash-full"))),
                    {trashContents()});
    }

    const std::vector<Path> crashReports = existingFolders(StandardFolders::candidates(Place::CrashReports));
    // The separator is added only together with the item, so the menu does not end in a bare line.
    if (!crashReports.empty()) {
        menu->addSeparator();
        addShortcut(menu, QStringLiteral("Crash Reports"), folder, {crashReports});
    }
}

} // namespace tarrowin
