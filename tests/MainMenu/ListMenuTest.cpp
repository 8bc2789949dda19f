/*
 * Tests the List menu from two sides: the folder shortcuts it builds, and the validation and
 * running of its own commands. ListMenu gets a store and a function that returns the fixture's
 * volumes, so a test sets the volumes, rebuilds the shortcuts and then reads the menu. Choosing a
 * shortcut opens a List window in the fake window services a little later, and the fake keeps the
 * paths it was handed. Validation depends on which window is active, so those tests switch between
 * a List window and another one.
 */
#include "MainMenu/ListMenu.h"

#include "Helpers/LogCapture.h"
#include "Helpers/ScratchTrash.h"
#include "Platform/FreedesktopTrash.h"
#include "Shell/CommandTestStates.h"
#include "Shell/FakeWindowServices.h"
#include "Shell/RecordingReporter.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystems.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tarrowin {
namespace {

using namespace testing;

// Separators become dashes, so that titles, order and grouping can be compared as one list of
// strings.
QStringList titlesOf(const QMenu& menu) {
    QStringList titles;
    for (const QAction* item : menu.actions()) {
        titles.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return titles;
}

// The first item with the title wins and submenus are not searched; null means there is none.
QAction* itemTitled(const QMenu& menu, const QString& title) {
    for (QAction* item : menu.actions()) {
        if (item->text() == title) {
            return item;
        }
    }
    return nullptr;
}

// A set leaves the order in which a folder lists its entries out of the comparison. Equal
// descriptions fall together into one.
std::set<QString> descriptions(const std::vector<Path>& paths) {
    std::set<QString> texts;
    for (const Path& path : paths) {
        texts.insert(path.description());
    }
    return texts;
}

// The folder is created first, so that the volume leads to a place that exists when the shortcuts
// are rebuilt.
Volume volumeAt(const QString& name, const QString& folder) {
    QDir().mkpath(folder);
    return Volume{name, pathTo(folder), true};
}

class ListMenuTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, and the order matters: sessionTrash
    // builds its path from root, and listMenu takes store.
    QString root = TestEnvironment::makeScratchFolder(QStringLiteral("list-menu"));
    QString home = TestEnvironment::home();
    ScratchSessionTrash sessionTrash{QFile::encodeName(root + QStringLiteral("/data")), {}};
    FakeWindowServices windows;
    std::shared_ptr<StateStore<GlobalState>> store = StateStore<GlobalState>::create(GlobalState{});
    QList<Volume> volumes;
    // The function reads the member each time it is called, so a test can set the volumes after
    // the menu object has been made.
    ListMenu listMenu{store, [this] { return volumes; }};
    QMenu shortcuts;

    void SetUp() override { shortcuts.setObjectName(ListMenu::vantrelIdentifier()); }

    // Chooses a shortcut and gives what the List window it opened was handed.
    std::vector<Path> choose(const QString& title) {
        QAction* item = itemTitled(shortcuts, title);
        EXPECT_NE(item, nullptr) << title.toStdString();
        if (!item) {
            return {};
        }
        // Earlier choices in the same test leave their windows in the list, so the new one is
        // recognised by the count going up by one and is taken from the back.
        const size_t before = windows.listWindows.size();
        item->trigger();
        EXPECT_TRUE(eventually([&] { return windows.listWindows.size() == before + 1; }));
        // EXPECT_TRUE does not leave the function, so the count is checked again. Otherwise back()
        // would give a window from an earlier choice, or be called on an empty vector.
        if (windows.listWindows.size() != before + 1) {
            return {};
        }
        const auto& window = windows.listWindows.back();
        EXPECT_TRUE(eventually([&] { return window->shown == 1; }));
        // A window that was handed nothing and one that was handed an empty batch both give an
        // empty result. When there are several batches, the first is returned.
        return window->added.empty() ? std::vector<Path>() : window->added.front();
    }
};

TEST_F(ListMenuTest, VolumesComeFirstSortedByTitleWithoutHomeAndNet) {
    // Six volumes go in and three come out: those at /home and /net and the one without a name are
    // left out. The sort ignores case, as backup stands between Archive and Macintosh HD; by
    // character code it would come last.
    volumes = {volumeAt(QStringLiteral("Macintosh HD"), root + QStringLiteral("/mac")),
               Volume{QStringLiteral("home"), pathTo(QStringLiteral("/home")), true},
               volumeAt(QStringLiteral("backup"), root + QStringLiteral("/backup")),
               Volume{QString(), pathTo(root), true},
               Volume{QStringLiteral("net"), pathTo(QStringLiteral("/net")), false},
               volumeAt(QStringLiteral("Archive"), root + QStringLiteral("/archive"))};

    listMenu.rebuildFolderShortcuts(&shortcuts);

    const QStringList titles = titlesOf(shortcuts);
    ASSERT_GE(titles.size(), 4);
    EXPECT_EQ(titles.mid(0, 4), (QStringList{QStringLiteral("Archive"), QStringLiteral("backup"),
                                             QStringLiteral("Macintosh HD"), QStringLiteral("-")}));
    EXPECT_FALSE(shortcuts.actions().first()->icon().isNull());
}

TEST_F(ListMenuTest, TheHomeShortcutOffersItsVisibleSubfoldersWithoutImages) {
    // The names differ in case on purpose: sorting by character code would put Data before archive
    // and fail the comparison below.
    for (const QString& folder :
         {QStringLiteral("Data"), QStringLiteral("archive"), QStringLiteral(".hidden-folder")}) {
        QDir().mkpath(home + QLatin1Char('/') + folder);
    }
    QFile(home + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

    listMenu.rebuildFolderShortcuts(&shortcuts);

    // No volumes: the menu begins with the separator, then the home shortcut.
    ASSERT_GE(shortcuts.actions().size(), 2);
    EXPECT_TRUE(shortcuts.actions()[0]->isSeparator());
    QAction* homeItem = shortcuts.actions()[1];
    ASSERT_NE(homeItem->menu(), nullptr);
    const QStringList subfolders = titlesOf(*homeItem->menu());
    EXPECT_LT(subfolders.indexOf(QStringLiteral("archive")), subfolders.indexOf(QStringLiteral("Data")));
    EXPECT_GE(subfolders.indexOf(QStringLiteral("archive")), 0);
    EXPECT_FALSE(subfolders.contains(QStringLiteral(".hidden-folder")));
    EXPECT_FALSE(subfolders.contains(QStringLiteral(".config")));
    EXPECT_FALSE(subfolders.contains(QStringLiteral("notes.txt")));
    for (const QAction* item : homeItem->menu()->actions()) {
        EXPECT_TRUE(item->icon().isNull()) << item->text().toStdString();
    }
    EXPECT_FALSE(homeItem->icon().isNull());
}

TEST_F(ListMenuTest, OpeningTwiceGivesTheSameItemsNoneDoubled) {
    volumes = {volumeAt(QStringLiteral("Archive"), root + QStringLiteral("/archive"))};
    listMenu.rebuildFolderShortcuts(&shortcuts);
    const QStringList first = titlesOf(shortcuts);
    // The same menu is filled a second time, so the rebuild has to drop the earlier items and not
    // append to them.
    listMenu.rebuildFolderShortcuts(&shortcuts);
    EXPECT_EQ(titlesOf(shortcuts), first);
    EXPECT_EQ(first.count(QStringLiteral("Archive")), 1);
}

TEST_F(ListMenuTest, StandardShortcutsFollowTheTableAndLeaveOutWhatIsNotThere) {
    listMenu.rebuildFolderShortcuts(&shortcuts);
    const QStringList titles = titlesOf(shortcuts);

    const QStringList table = {QStringLiteral("Application Support"),
                               QStringLiteral("Caches"),
                               QStringLiteral("Contextual Menu Items"),
                               QStringLiteral("Fonts"),
                               QStringLiteral("Library"),
                               QStringLiteral("Logs"),
                               QStringLiteral("Preferences"),
                               QStringLiteral("Trash Folders"),
                               QStringLiteral("Crash Reports")};
    // Titles outside the table, such as the home shortcut, have index -1 and are passed over. The
    // others must have rising positions, so Caches at 1 followed by Library at 4 passes, and a
    // repeated title fails. Starting at -1 lets position 0 count as a rise.
    qsizetype last = -1;
    for (const QString& title : titles) {
        const qsizetype index = table.indexOf(title);
        if (index >= 0) {
            EXPECT_GT(index, last) << "out of order: " << title.toStdString();
            last = index;
        }
    }
    // The isolated home has its data, cache, settings and state folders; it has no trash yet and no scripts.
    for (const QString& title : {QStringLiteral("Application Support"), QStringLiteral("Caches"),
                                 QStringLiteral("Library"), QStringLiteral("Logs"), QStringLiteral("Preferences")}) {
        EXPECT_TRUE(titles.contains(title)) << title.toStdString();
    }
    EXPECT_FALSE(titles.contains(QStringLiteral("Trash Folders")));
    // These folders belong to the machine and not to the isolated home, so the shortcut is
    // expected to be absent only where neither exists.
    if (!QFile::exists(QStringLiteral("/var/crash")) && !QFile::exists(QStringLiteral("/var/lib/systemd/coredump"))) {
        EXPECT_FALSE(titles.contains(QStringLiteral("Crash Reports")));
    }

    const std::vector<Path> library = choose(QStringLiteral("Library"));
    ASSERT_FALSE(library.empty());
    // This shortcut hands over the folder itself, whereas a volume shortcut hands over what the
    // folder contains.
    EXPECT_EQ(library.front().description(), home + QStringLiteral("/.local"));
    EXPECT_EQ(choose(QStringLiteral("Preferences")).front().description(), home + QStringLiteral("/.config"));
    EXPECT_EQ(choose(QStringLiteral("Logs")).front().description(), home + QStringLiteral("/.local/state"));
}

TEST_F(ListMenuTest, AVolumeShortcutListsTheVolumesTopLevelItems) {
    const QString top = root + QStringLiteral("/volume");
    volumes = {volumeAt(QStringLiteral("Volume"), top)};
    // The folder deeper lies one level further down and is not in the expected set, which shows
    // that the listing stops at the top level.
    QDir().mkpath(top + QStringLiteral("/folder/deeper"));
    QFile(top + QStringLiteral("/file")).open(QIODevice::WriteOnly);
    listMenu.rebuildFolderShortcuts(&shortcuts);

    EXPECT_EQ(descriptions(choose(QStringLiteral("Volume"))),
              (std::set<QString>{top + QStringLiteral("/folder"), top + QStringLiteral("/file")}));

    // The menu is not rebuilt after the removal, so the shortcut is still there to be chosen, and
    // its contents are looked up at that moment.
    QDir(top).removeRecursively();
    EXPECT_TRUE(choose(QStringLiteral("Volume")).empty()) << "a folder that is gone opens an empty list";
}

TEST_F(ListMenuTest, ContextualMenuItemsAreLookedUpWhenChosen) {
    const QString actions = home + QStringLiteral("/.local/share/nemo/actions");
    const QString later = home + QStringLiteral("/.local/share/file-manager/actions");
    QDir().mkpath(actions);
    listMenu.rebuildFolderShortcuts(&shortcuts);
    // This folder is made after the menu was built and must still turn up, ahead of the older one.
    // The order therefore comes from the lookup and not from when the folders were made.
    QDir().mkpath(later);

    const std::vector<Path> chosen = choose(QStringLiteral("Contextual Menu Items"));
    // The folders are removed before the assertions, because a failing ASSERT_GE leaves the test
    // at once and would let them stay in the home folder.
    QDir(home + QStringLiteral("/.local/share/nemo")).removeRecursively();
    QDir(home + QStringLiteral("/.local/share/file-manager")).removeRecursively();

    ASSERT_GE(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].description(), later);
    EXPECT_EQ(chosen[1].description(), actions);
}

TEST_F(ListMenuTest, TrashFoldersListWhatIsInEveryTrash) {
    const QString item = root + QStringLiteral("/thrown away");
    QFile(item).open(QIODevice::WriteOnly);
    // The fixture's sessionTrash puts the trash under root/data, which is why the item is expected
    // in data/Trash/files.
    ASSERT_TRUE(FreedesktopTrash().moveToTrash(QFile::encodeName(item)).succeeded());
    listMenu.rebuildFolderShortcuts(&shortcuts);

    EXPECT_EQ(descriptions(choose(QStringLiteral("Trash Folders"))),
              std::set<QString>{root + QStringLiteral("/data/Trash/files/thrown away")});

    // After emptying, the shortcut has to survive the rebuild, since choose() fails when it finds
    // no item. A home that never had a trash gets no such shortcut.
    ASSERT_EQ(FreedesktopTrash().emptyAll(), std::nullopt);
    listMenu.rebuildFolderShortcuts(&shortcuts);
    EXPECT_TRUE(choose(QStringLiteral("Trash Folders")).empty()) << "an empty trash opens an empty list";
}

TEST_F(ListMenuTest, AShortcutWithoutItsItemsOnlyWarns) {
    const auto reporter = RecordingReporter::install();
    LogCapture log;
    // An action added by hand carries none of the paths a rebuilt shortcut has. Passing it to the
    // handler must give one warning in the log and one report, and open no window.
    QAction* stray = shortcuts.addAction(QStringLiteral("Stray"));

    listMenu.vantrelItemSelected(stray);
    settle();

    EXPECT_TRUE(windows.listWindows.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("vantrel item had no represented object. title=Stray")));
    ASSERT_EQ(reporter->events().size(), 1u);
    EXPECT_EQ(reporter->events()[0].first, QStringLiteral("Vantrel Item with no paths"));
    // The reporter is installed for the whole program, so it is reset here to keep later tests
    // from reporting to this one.
    Reporting::resetForTesting();
}

// Adds the filled List menu and two plain widgets. Only listWindow is made known as a List window,
// so infoWindow serves as a window the list commands must not act on.
class ListMenuValidationTest : public ListMenuTest {
protected:
    QMenu menu;
    QWidget listWindow;
    QWidget infoWindow;
    std::shared_ptr<FakeWindow> listWindowFake;

    void SetUp() override {
        ListMenuTest::SetUp();
        listMenu.fill(&menu);
        listWindowFake = windows.listWindowShownIn(&listWindow);
    }

    static void makeKey(QWidget* window) {
        // The window is made active from code, so the test need not wait for the window system to
        // give it the focus.
        window->show();
        QApplication::setActiveWindow(window);
    }

    // Asks the validation rule instead of reading isEnabled(), so the answer is for the window
    // that is active at the time of the call.
    bool enabled(int index) const { return listMenu.validateMenuItem(menu.actions().at(index)); }
};

TEST_F(ListMenuValidationTest, ItemsPastTheFourthNeedAKeyListWindow) {
    // Index 5 is used below, so there must be at least six items. The title check ties the bare
    // indexes to a known command.
    ASSERT_GT(menu.actions().size(), 5);
    ASSERT_EQ(menu.actions().at(1)->text(), QStringLiteral("Open List..."));

    makeKey(&infoWindow);
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(1)) << "Open List... stays disabled";
    EXPECT_TRUE(enabled(2));
    EXPECT_FALSE(enabled(4));
    EXPECT_FALSE(enabled(5));

    makeKey(&listWindow);
    EXPECT_TRUE(enabled(4));
    EXPECT_TRUE(enabled(5));
    EXPECT_FALSE(enabled(1));

    QAction loose(QStringLiteral("Loose"));
    EXPECT_FALSE(listMenu.validateMenuItem(&loose)) << "an item in no menu";
    // The shortcuts menu is empty here, so six fillers put the last one at index 5. In the List
    // menu that position needs a List window, which shows that the rule by position does not apply
    // to shortcuts.
    for (int filler = 0; filler < 6; ++filler) {
        shortcuts.addAction(QStringLiteral("Shortcut %1").arg(filler));
    }
    makeKey(&infoWindow);
    EXPECT_TRUE(listMenu.validateMenuItem(shortcuts.actions().last())) << "folder shortcuts are always enabled";
    listWindow.hide();
    infoWindow.hide();
}

TEST_F(ListMenuValidationTest, EverySubfolderOfTheHomeShortcutCanBeChosen) {
    // Six folders put some of them past the fourth position, where the List menu's own commands
    // depend on the active window.
    const QStringList names = {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"),
                               QStringLiteral("a4"), QStringLiteral("a5"), QStringLiteral("a6")};
    for (const QString& name : names) {
        QDir().mkpath(home + QLatin1Char('/') + name);
    }
    QFile(home + QStringLiteral("/a6/inside.txt")).open(QIODevice::WriteOnly);
    listMenu.rebuildFolderShortcuts(&shortcuts);
    // The home shortcut is recognised by having a submenu, so the test does not rely on its title.
    QMenu* homeMenu = nullptr;
    for (const QAction* item : shortcuts.actions()) {
        if (item->menu()) {
            homeMenu = item->menu();
        }
    }
    ASSERT_NE(homeMenu, nullptr);

    makeKey(&infoWindow);
    // Qt emits this signal just before a menu opens. Sending it by hand runs whatever is connected
    // to the opening, which must leave the subfolders enabled.
    emit homeMenu->aboutToShow();
    for (const QString& name : names) {
        const QAction* item = itemTitled(*homeMenu, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(item->isEnabled()) << name.toStdString();
        EXPECT_TRUE(listMenu.validateMenuItem(item)) << name.toStdString();
    }
    QAction* last = itemTitled(*homeMenu, QStringLiteral("a6"));
    ASSERT_NE(last, nullptr);
    const size_t before = windows.listWindows.size();
    last->trigger();
    ASSERT_TRUE(eventually([&] { return windows.listWindows.size() == before + 1; }));
    ASSERT_TRUE(eventually([&] { return windows.listWindows.back()->shown == 1; }));
    ASSERT_FALSE(windows.listWindows.back()->added.empty());
    EXPECT_EQ(descriptions(windows.listWindows.back()->added.front()),
              std::set<QString>{home + QStringLiteral("/a6/inside.txt")});
    infoWindow.hide();
}

TEST_F(ListMenuValidationTest, TheListCommandsActOnTheKeyListWindowOnly) {
    makeKey(&infoWindow);
    // The first two calls are made while infoWindow is active and must do nothing. The same calls
    // are repeated with the List window active, so a count of one each at the end proves that only
    // the second pair took effect.
    listMenu.addToFrontWindow();
    listMenu.removeFromFrontWindow();
    makeKey(&listWindow);
    const auto window = listWindowFake;
    listMenu.addToFrontWindow();
    listMenu.removeFromFrontWindow();
    listMenu.newListWindow();

    EXPECT_EQ(window->selectItemsToAddRuns, 1);
    EXPECT_EQ(window->removeSelectedItemsRuns, 1);
    // The widget registered during setup does not count in listWindows, so the new window is the
    // first entry. Its empty record shows that it was opened without paths.
    ASSERT_TRUE(eventually([&] { return windows.listWindows.size() == 1 && windows.listWindows[0]->shown == 1; }));
    EXPECT_TRUE(windows.listWindows[0]->added.empty());
    listWindow.hide();
    infoWindow.hide();
}

} // namespace
} // namespace tarrowin
