/*
 * Opens List windows and checks what a user meets in them: the title, the details tabs, the
 * labels, the enabled commands, the menus and the accessibility data. A typical test creates
 * files, opens a list of their paths, changes the selection or sends an event, and lets the event
 * loop run before it reads widgets by object name. Requests for Info windows end in fake window
 * services, whose records show which paths a command was given. Changes come in through a list's
 * own core or through the application store, which passes an announced rename on to the open
 * lists.
 */
#include "Shell/ApplicationEvents.h"
#include "Common/RenameDialogFactory.h"
#include "Helpers/OpenedUrls.h"
#include "Helpers/WaitFor.h"
#include "ListFixture.h"
#include "ListWindow/ListWindow.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/SimpleRename.h"
#include "Shell/FakeWindowServices.h"
#include "Utilities/FileSystems.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace tarrowin::testing {
namespace {

class ListWindowTest : public ListWindowFixture {
protected:
    void SetUp() override {
        ListWindowFixture::SetUp();
        // The initial load is remembered by the class, not by one window. Without the reset,
        // whether a test's first list selects its first row would depend on the tests that ran
        // before it.
        ListWindow::resetInitialLoadForTesting();
    }

    static QString text(ListWindow* list, const char* name) {
        const auto* label = list->window()->findChild<QLabel*>(QString::fromLatin1(name));
        // A label that is not found gives a text with its name, so a failed comparison says which
        // label was absent.
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }
    // The index tells the state of the details: 0 for a list without rows, 1 for one selected row,
    // 2 when a list with rows has none or several selected.
    static int tab(ListWindow* list) {
        return list->window()->findChild<QTabWidget*>(QStringLiteral("detailsTabView"))->currentIndex();
    }
    // The search is for any QAction under the window, so it finds menu actions such as
    // removeItemAction too. It gives null when no action has the name.
    static QAction* toolbarItem(ListWindow* list, const char* name) {
        return list->window()->findChild<QAction*>(QString::fromLatin1(name));
    }

    // Receives the requests for Info windows; each entry in infoWindows keeps the paths it was
    // initialized with.
    FakeWindowServices services;
};

TEST_F(ListWindowTest, TheFirstListWithRowsSelectsItsFirstRowALaterOneShowsTheCountAndAnEmptyOneNothing) {
    file("a.txt", QByteArray(300, 'a'));
    file("b.txt");
    file("c.txt");
    // The empty list is opened first to show that it does not use up the initial selection: the
    // next list, the first with rows, still selects a.txt.
    ListWindow* empty = open({});
    EXPECT_EQ(empty->window()->windowTitle(), QStringLiteral("Items: 0"));
    EXPECT_EQ(tab(empty), 0);
    EXPECT_FALSE(empty->actionsToolbarItem()->isEnabled());

    ListWindow* first = open(paths({"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(first->window()->windowTitle(), QStringLiteral("Items: 3"));
    EXPECT_EQ(tab(first), 1);
    EXPECT_EQ(text(first, "selectedItemName"), QStringLiteral("a.txt"));
    EXPECT_EQ(text(first, "selectedItemSize"), QStringLiteral("300 bytes"));
    EXPECT_TRUE(text(first, "selectedItemSizePart2").isEmpty());
    EXPECT_FALSE(text(first, "selectedItemModifiedDate").isEmpty());
    EXPECT_FALSE(text(first, "selectedItemKind").isEmpty());
    EXPECT_TRUE(first->actionsToolbarItem()->isEnabled());
    EXPECT_TRUE(toolbarItem(first, "moveItemsToolbarButton")->isEnabled());

    // The initial selection was spent on the list before, so this one starts with nothing selected
    // and a count of zero.
    ListWindow* second = open(paths({"a.txt", "b.txt"}));
    EXPECT_EQ(tab(second), 2);
    EXPECT_EQ(text(second, "selectedItemsCountLabel"), QStringLiteral("Items selected: 0"));
    EXPECT_FALSE(second->window()->findChild<QPushButton*>(QStringLiteral("multipleSelectionInfoButton"))->isEnabled());
    EXPECT_FALSE(second->actionsToolbarItem()->isEnabled());

    select(second, {0, 1});
    EXPECT_EQ(text(second, "selectedItemsCountLabel"), QStringLiteral("Items selected: 2"));
    EXPECT_TRUE(second->window()->findChild<QPushButton*>(QStringLiteral("multipleSelectionInfoButton"))->isEnabled());
    EXPECT_TRUE(toolbarItem(second, "copyItemsToolbarButton")->isEnabled());

    // Removing every row shows the empty tab, with nothing left for Move and Copy to act on.
    second->removeItem();
    letEventsRun(10);
    EXPECT_EQ(tab(second), 0);
    EXPECT_FALSE(toolbarItem(second, "copyItemsToolbarButton")->isEnabled());
    EXPECT_EQ(second->window()->windowTitle(), QStringLiteral("Items: 0"));
    EXPECT_FALSE(second->actionsToolbarItem()->isEnabled());
}

TEST_F(ListWindowTest, TheTitleCountsShownRowsWithGroupingAndAFolderShowsItsTotalsWhenReady) {
    // The folder gets f0 to f8, inner, second and inner/deep. That makes 9 + 1 = 10 files and 2
    // folders, the 12 items expected below; the folder itself is not counted.
    directory("folder/inner");
    for (int index = 0; index < 9; ++index) {
        file(QStringLiteral("folder/f%1").arg(index));
    }
    directory("folder/second");
    file("folder/inner/deep");
    ListWindow* list = open(paths({"folder"}));
    ASSERT_EQ(tab(list), 1);
    // The total arrives some time after the selection, so the counts can be read only once the
    // interim text has gone.
    ASSERT_TRUE(waitFor([&] { return text(list, "selectedItemSize") != QStringLiteral("Calculating size..."); }));
    EXPECT_EQ(text(list, "selectedItemSizePart2"), QStringLiteral("for 12 items (10 files and 2 folders)"));

    list->outlineView()->expand(list->outlineView()->model()->index(0, 0));
    letEventsRun(20);
    // This 12 is a count of rows, not of contents: the folder's own row, nine files and two
    // subfolders. The file deep adds nothing because inner is still collapsed.
    EXPECT_EQ(list->window()->windowTitle(), QStringLiteral("Items: 12"));
    list->outlineView()->collapse(list->outlineView()->model()->index(0, 0));
    letEventsRun(20);
    EXPECT_EQ(list->window()->windowTitle(), QStringLiteral("Items: 1"));

    // One path repeated is enough, since a list keeps duplicates. With the collapsed folder's row
    // it makes 1,234 + 1 = 1,235 rows, enough for the title to need a grouping comma.
    std::vector<Path> many(1234, path("folder/f0"));
    list->core()->send(ItemsAddedEvent(many));
    letEventsRun(20);
    EXPECT_EQ(list->window()->windowTitle(), QStringLiteral("Items: 1,235"));
}

TEST_F(ListWindowTest, TheOutlineKeepsItsHeightWhileTheSelectionMovesBetweenAFolderAndAFile) {
    directory("folder");
    file("folder/inside");
    file("plain.txt");
    ListWindow* list = open(paths({"folder", "plain.txt"}));
    // Waits for the folder's counts to fill the second size line, so that the height is measured
    // with that line in use. A plain file leaves the line empty, and the outline must not grow
    // into the space.
    ASSERT_TRUE(waitFor([&] { return !text(list, "selectedItemSizePart2").isEmpty(); }));
    const int withFolder = list->outlineView()->height();
    select(list, {1});
    letEventsRun(50);
    // Makes sure the single-item details are still the ones shown, so that the heights compared
    // belong to the same tab.
    ASSERT_EQ(tab(list), 1);
    EXPECT_EQ(list->outlineView()->height(), withFolder);
}

TEST_F(ListWindowTest, AnExpandedFolderRenamedInPlaceListsItsEntriesAgainAndTheTitleCountsThem) {
    directory("old");
    file("old/one");
    file("old/two");
    ListWindow* list = open(paths({"old"}));
    QTreeView* outline = list->outlineView();
    outline->expand(outline->model()->index(0, 0));
    letEventsRun(20);
    ASSERT_EQ(list->window()->windowTitle(), QStringLiteral("Items: 3"));

    // The rename goes through this list's own core and finishes later, so the test waits until the
    // renamed row has its two entries again.
    list->core()->run(SimpleRename{path("old"), QStringLiteral("new")});
    ASSERT_TRUE(waitFor([&] { return outline->model()->rowCount(outline->model()->index(0, 0)) == 2; }));
    letEventsRun(20);
    // QTreeView forgets the expansion of a row that is removed, so this check helps to catch a
    // rename done by removing the row and inserting another.
    EXPECT_TRUE(outline->isExpanded(outline->model()->index(0, 0)));
    EXPECT_EQ(list->window()->windowTitle(), QStringLiteral("Items: 3"));
}

TEST_F(ListWindowTest, ALateFolderTotalIsDroppedOnceAnotherRowIsSelected) {
    directory("folder");
    file("folder/f");
    file("file.txt", "12345");
    ListWindow* list = open(paths({"folder", "file.txt"}));
    // Opening the list has already selected the folder, as it is the first list with rows. Moving
    // to the file straight away can leave the folder's total still on its way.
    select(list, {1});
    // An idle global thread pool means that a total worked out there is ready, and running the
    // loop then lets it be delivered. Without both steps the checks could pass before the late
    // result had a chance to overwrite the file's size.
    ASSERT_TRUE(waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    letEventsRun(20);
    EXPECT_EQ(text(list, "selectedItemSize"), QStringLiteral("5 bytes"));
    EXPECT_TRUE(text(list, "selectedItemSizePart2").isEmpty());
}

TEST_F(ListWindowTest, ADeletedFolderShowsMinusOneAndNoCounts) {
    directory("gone");
    ListWindow* list = open(paths({"gone"}));
    // The folder goes after it was listed. Clearing the selection and selecting the row again
    // makes the details be worked out anew, now for an item that no longer exists.
    QDir(QDir(folder).filePath(QStringLiteral("gone"))).removeRecursively();
    select(list, {});
    select(list, {0});
    ASSERT_TRUE(waitFor([&] { return text(list, "selectedItemSize") != QStringLiteral("Calculating size..."); }));
    EXPECT_EQ(text(list, "selectedItemSize"), QStringLiteral("-1"));
    EXPECT_TRUE(text(list, "selectedItemSizePart2").isEmpty());
    // An item that is gone shows Unknown, whereas an existing item without a recorded creation
    // time shows an empty text.
    EXPECT_EQ(text(list, "selectedItemCreationDate"), QStringLiteral("Unknown"));
}

TEST_F(ListWindowTest, CommandWClosesTheWindowWithOtherModifiersButNotWithShift) {
    struct KeyCase {
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    // Each case opens its own window because some of them close it. Control alone or with Alt or
    // Meta closes; adding Shift or leaving out Control does not, and keyDown() has to return the
    // same answer as the window's visibility shows.
    for (const KeyCase& key : {KeyCase{Qt::NoModifier, false}, KeyCase{Qt::ControlModifier | Qt::ShiftModifier, false},
                               KeyCase{Qt::ControlModifier, true}, KeyCase{Qt::ControlModifier | Qt::AltModifier, true},
                               KeyCase{Qt::ControlModifier | Qt::MetaModifier, true}}) {
        ListWindow* list = open({});
        const QKeyEvent press(QEvent::KeyPress, Qt::Key_W, key.modifiers, QStringLiteral("w"));
        EXPECT_EQ(list->keyDown(press), key.closes) << key.modifiers.toInt();
        EXPECT_EQ(list->window()->isVisible(), !key.closes);
    }
}

TEST_F(ListWindowTest, ADoubleClickOpensInfoForTheRowUnderItAndNothingBelowTheRows) {
    directory("folder");
    file("folder/inner.txt");
    ListWindow* list = open(paths({"folder"}));
    QTreeView* outline = list->outlineView();
    outline->expand(outline->model()->index(0, 0));
    // The index is for column 1 of the inner row, so the item must be found from the row whichever
    // column was clicked.
    list->openInInfoWindowOnDoubleClick(outline->model()->index(0, 1, outline->model()->index(0, 0)));
    // A Qt item view gives an invalid index for a point where it has no item, such as below the
    // last row. This call must open nothing.
    list->openInInfoWindowOnDoubleClick(QModelIndex());
    ASSERT_TRUE(waitFor([&] { return !services.infoWindows.empty(); }));
    // The loop runs on after the first window has appeared, so that an unwanted second one would
    // show in the count.
    letEventsRun(20);
    ASSERT_EQ(services.infoWindows.size(), 1U);
    EXPECT_EQ(services.infoWindows.front()->initialized, std::vector<std::vector<Path>>{paths({"folder/inner.txt"})});
}

TEST_F(ListWindowTest, RenamesAnnouncedAtTheApplicationStoreReachEveryOpenListOnceUntilItCloses) {
    file("old.txt");
    ListWindow* one = open(paths({"old.txt"}));
    ListWindow* two = open(paths({"old.txt", "old.txt"}));
    // Names alone cannot reveal a rename applied twice, so the row updates are counted as well:
    // one announcement must give one update, although two lists are open.
    int oneUpdates = 0;
    QObject::connect(one->core()->currentState().dataSource.get(), &QAbstractItemModel::dataChanged,
                     [&oneUpdates] { ++oneUpdates; });
    QDir(folder).rename(QStringLiteral("old.txt"), QStringLiteral("new.txt"));
    // The announcement is sent to the application store and to neither list's core, so both lists
    // can learn of it only through their link to the store.
    delegate.reactor->send(ApplicationEvents::itemsRenamed({{path("old.txt"), path("new.txt")}}));
    letEventsRun(20);
    EXPECT_EQ(rootNames(one->core()->currentState()), std::vector<QString>{QStringLiteral("new.txt")});
    EXPECT_EQ(rootNames(two->core()->currentState()),
              (std::vector<QString>{QStringLiteral("new.txt"), QStringLiteral("new.txt")}));
    EXPECT_EQ(oneUpdates, 1);

    // Once the second list is closed, an announcement must still reach the first. The closed
    // window's pointer is not used again.
    two->close();
    letEventsRun(20);
    QDir(folder).rename(QStringLiteral("new.txt"), QStringLiteral("newer.txt"));
    delegate.reactor->send(ApplicationEvents::itemsRenamed({{path("new.txt"), path("newer.txt")}}));
    letEventsRun(20);
    EXPECT_EQ(rootNames(one->core()->currentState()), std::vector<QString>{QStringLiteral("newer.txt")});
}

TEST_F(ListWindowTest, RenameFromTheMenuItemTaggedZeroRunsTheRenameDialogAsASheetOnTheList) {
    file("a.txt");
    ListWindow* list = open(paths({"a.txt"}));
    select(list, {0});
    RenameDialogFactory::registerService();
    // An action with nothing but a tag is enough, because renameSelectedItems() goes by the tag: 7
    // opens no dialog and 0 opens the rename dialog.
    QAction tagged;
    tagged.setProperty("tag", 7);
    list->renameSelectedItems(&tagged);
    letEventsRun(30);
    // Looks for a visible dialog, as a dialog can be a child of the window without being shown.
    // Null means that no sheet is up.
    const auto sheet = [list] {
        for (auto* dialog : list->window()->findChildren<QDialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return static_cast<QDialog*>(nullptr);
    };
    EXPECT_EQ(sheet(), nullptr);
    tagged.setProperty("tag", 0);
    list->renameSelectedItems(&tagged);
    const bool shown = waitFor([&] { return sheet() != nullptr; });
    // The registration is shared by the whole program, so it is withdrawn before the assertion.
    // ASSERT_TRUE leaves the test at once on failure, which would otherwise keep the dialog
    // registered for later tests.
    WindowServices::registerRenameWindow(nullptr);
    ASSERT_TRUE(shown);
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    sheet()->reject();
}

TEST_F(ListWindowTest, TheToolbarItemsRunTheSharedCommandsOnTheSelectionByTag) {
    file("a.txt");
    file("b.txt");
    ListWindow* list = open(paths({"a.txt", "b.txt"}));
    select(list, {1});
    toolbarItem(list, "infoToolbarItem")->trigger();
    ASSERT_TRUE(waitFor([&] { return !services.infoWindows.empty(); }));
    EXPECT_EQ(services.infoWindows.front()->initialized, std::vector<std::vector<Path>>{paths({"b.txt"})});

    // Reading a property that was never set gives an invalid QVariant, and its toInt() is 0, a
    // number that is also a real tag. An action without a tag must not be mistaken for one with
    // tag 0, so the count of Info windows has to stay at one.
    QAction untagged;
    list->onToolbarItemSelected(&untagged);
    list->renameSelectedItems(&untagged);
    letEventsRun(20);
    EXPECT_EQ(services.infoWindows.size(), 1U);
}

TEST_F(ListWindowTest, EachToolbarItemRunsItsOwnCommandTriggeredOrGivenToTheToolbarAction) {
    // Without a session bus a reveal opens the item's folder, which tells it apart from opening the item itself.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        GTEST_SKIP() << "a reveal would reach the session's file manager";
    }
    file("a.txt");
    ListWindow* list = open(paths({"a.txt"}));
    select(list, {0});
    const QString item = QDir(folder).filePath(QStringLiteral("a.txt"));
    // The expected effects of one command: the local paths it opens as URLs and the number of Info
    // windows it asks for. The three rows differ from one another, so a mixed-up command cannot
    // pass.
    struct Case {
        const char* toolbarItem;
        QStringList opened;
        size_t infoWindows;
    };
    const Case cases[] = {
        {"revealToolbarItem", {folder}, 0},
        {"openToolbarItem", {item}, 0},
        {"infoToolbarItem", {}, 1},
    };
    for (const Case& expected : cases) {
        // A command can be run by triggering its action or by handing the action over to be judged
        // by its tag; both ways must have the same effect.
        for (const bool triggered : {true, false}) {
            // A new record of opened URLs and an emptied list of Info windows keep the effects of
            // one run out of the next one's counts.
            OpenedUrls opened;
            services.infoWindows.clear();
            QAction* action = toolbarItem(list, expected.toolbarItem);
            if (triggered) {
                action->trigger();
            } else {
                list->onToolbarItemSelected(action);
            }
            letEventsRun(30);
            QStringList paths;
            for (const QUrl& url : opened.urls) {
                paths.append(url.toLocalFile());
            }
            EXPECT_EQ(paths, expected.opened) << expected.toolbarItem << (triggered ? " triggered" : " by tag");
            EXPECT_EQ(services.infoWindows.size(), expected.infoWindows)
                << expected.toolbarItem << (triggered ? " triggered" : " by tag");
        }
    }
}

TEST_F(ListWindowTest, CollapsingAFolderDeselectsTheRowsItHidesAndTheCountShowsOnlyWhatIsSeen) {
    directory("folder");
    file("folder/a");
    file("folder/b");
    file("plain.txt");
    ListWindow* list = open(paths({"folder", "plain.txt"}));
    QTreeView* outline = list->outlineView();
    const QModelIndex folderRow = outline->model()->index(0, 0);
    outline->expand(folderRow);
    letEventsRun(20);
    QItemSelectionModel* selection = outline->selectionModel();
    // Opening the list selected its first row, the folder. Clearing that leaves just the three
    // rows chosen below, two inside the folder and one beside it.
    selection->clearSelection();
    for (const QModelIndex& row : {outline->model()->index(0, 0, folderRow), outline->model()->index(1, 0, folderRow),
                                   outline->model()->index(1, 0)}) {
        selection->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    letEventsRun(10);
    ASSERT_EQ(text(list, "selectedItemsCountLabel"), QStringLiteral("Items selected: 3"));
    // Collapsing hides folder/a and folder/b, so two of the three selected rows drop out. The one
    // left brings the details from the count back to a single item.
    outline->collapse(folderRow);
    letEventsRun(20);
    EXPECT_EQ(names(list->core()->currentState().selectedItems()), std::vector<QString>{QStringLiteral("plain.txt")});
    EXPECT_EQ(tab(list), 1);
    EXPECT_EQ(text(list, "selectedItemName"), QStringLiteral("plain.txt"));
}

TEST_F(ListWindowTest, CommandsOnTheSelectionAreGreyedWhileNothingIsSelectedAndInfoOpensNoEmptyWindow) {
    file("a.txt");
    ListWindow* list = open(paths({"a.txt"}));
    // Menu actions and toolbar actions are mixed on purpose, since both kinds have to follow the
    // selection.
    const char* const commands[] = {"removeItemAction",      "moveToTrashAction", "revealToolbarItem",
                                    "openToolbarItem",       "infoToolbarItem",   "moveItemsToolbarButton",
                                    "copyItemsToolbarButton"};
    select(list, {0});
    for (const char* command : commands) {
        EXPECT_TRUE(toolbarItem(list, command)->isEnabled()) << command;
    }
    select(list, {});
    for (const char* command : commands) {
        EXPECT_FALSE(toolbarItem(list, command)->isEnabled()) << command;
    }
    // A direct call does not pass through an action, so greying cannot stop it; the command itself
    // has to turn away an empty selection.
    list->openInfoWindow();
    toolbarItem(list, "infoToolbarItem")->trigger();
    list->onToolbarItemSelected(toolbarItem(list, "infoToolbarItem"));
    letEventsRun(30);
    EXPECT_TRUE(services.infoWindows.empty());

    // This list never had a row, so its commands must be greyed from the start and not just after
    // a selection has been cleared.
    ListWindow* empty = open({});
    for (const char* command : commands) {
        EXPECT_FALSE(toolbarItem(empty, command)->isEnabled()) << command;
    }
}

TEST_F(ListWindowTest, AnAnnouncedRenameOfTheSelectedRowShowsTheItemsKindAndDatesAtItsNewName) {
    directory("folder");
    file("note.txt", "text");
    // Both a file and a folder are renamed, because the row must find out again which of the two
    // it is: the folder has to stay expandable and the file must not become so.
    for (const char* renamed : {"note.txt", "folder"}) {
        SCOPED_TRACE(renamed);
        ListWindow* list = open(paths({renamed}));
        select(list, {0});
        // The kind is read before the rename and must be a known one. Otherwise the comparison
        // afterwards could succeed with the same unknown text on both sides.
        const QString kind = text(list, "selectedItemKind");
        ASSERT_NE(kind, QStringLiteral("Unknown File Type"));
        const QString newName = QStringLiteral("new-") + QString::fromUtf8(renamed);
        QDir(folder).rename(QString::fromUtf8(renamed), newName);
        // As the Info window tells it: the new path made before anything was there, with no folder's "/".
        const Path to(FileSystems::defaultSystem(),
                      FileUrl::fromBytesExactly(QFile::encodeName(QDir(folder).filePath(newName))));
        delegate.reactor->send(ApplicationEvents::itemsRenamed({{path(renamed), to}}));
        // The result of the wait is left unused because the assertion after it compares the texts,
        // and so prints the name that was shown if it fails.
        waitFor([&] { return text(list, "selectedItemName") == newName; });
        ASSERT_EQ(text(list, "selectedItemName"), newName);
        EXPECT_EQ(text(list, "selectedItemKind"), kind);
        EXPECT_NE(text(list, "selectedItemCreationDate"), QStringLiteral("Unknown"));
        EXPECT_NE(text(list, "selectedItemModifiedDate"), QStringLiteral("Unknown"));
        EXPECT_EQ(list->core()->currentState().dataSource->rootRow(0)->isExpandable(), QByteArray(renamed) == "folder");
        list->close();
    }
}

TEST_F(ListWindowTest, AnItemWhoseFileSystemKeepsNoCreationTimeShowsNoCreationDateInItsCellOrDetails) {
    // The kernel's own file systems record no birth time.
    const Path noBirth(FileSystems::defaultSystem(), FileUrl::fromPathBytes("/proc/version"));
    ListWindow* list = open({noBirth});
    select(list, {0});
    const QAbstractItemModel* model = list->outlineView()->model();
    EXPECT_EQ(model->data(model->index(0, ListWindowDataSource2::CreatedColumn)).toString(), QString());
    EXPECT_FALSE(model->data(model->index(0, ListWindowDataSource2::ModifiedColumn)).toString().isEmpty());
    EXPECT_EQ(text(list, "selectedItemCreationDate"), QString());
    EXPECT_FALSE(text(list, "selectedItemModifiedDate").isEmpty());
    // A time stamp of zero stands for the start of 1970 in UTC, so this catches an unset time that
    // was formatted as if it were a date.
    EXPECT_FALSE(text(list, "selectedItemModifiedDate").contains(QStringLiteral("1970")));
}

TEST_F(ListWindowTest, ButtonsActThroughTheirAccessibilityActionsAsThroughAClickAndFieldsAreNamedByTheirLabels) {
    file("a.txt");
    file("b.txt");
    ListWindow* list = open(paths({"a.txt", "b.txt"}));
    // ASSERT_NE can be used only in a function that returns void, so a failed lookup is recorded
    // with EXPECT_NE and the pointer is returned as it is.
    const auto accessible = [](QWidget* widget) {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
        EXPECT_NE(interface, nullptr);
        return interface;
    };
    // The button that a QToolBar makes for an action is a widget of its own. The accessibility
    // interface is asked of that widget, so it has to be fetched from the toolbar first.
    const auto buttonOf = [list](const char* action) {
        return list->window()
            ->findChild<QToolBar*>(QStringLiteral("toolBar"))
            ->widgetForAction(toolbarItem(list, action));
    };
    select(list, {1});
    for (const char* field : {"selectedItemCreationDate", "selectedItemModifiedDate"}) {
        auto* label = list->window()->findChild<QLabel*>(QString::fromLatin1(field));
        // The description carries the date as shown, while the name checked below is the caption.
        // Together they tell a screen reader both what the field is and what it holds.
        EXPECT_EQ(accessible(label)->text(QAccessible::Description), label->text()) << field;
    }
    EXPECT_EQ(accessible(list->window()->findChild<QLabel*>(QStringLiteral("selectedItemCreationDate")))
                  ->text(QAccessible::Name),
              QStringLiteral("Created"));
    EXPECT_EQ(accessible(list->window()->findChild<QLabel*>(QStringLiteral("selectedItemModifiedDate")))
                  ->text(QAccessible::Name),
              QStringLiteral("Modified"));

    QAccessibleActionInterface* info = accessible(buttonOf("infoToolbarItem"))->actionInterface();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(accessible(buttonOf("infoToolbarItem"))->text(QAccessible::Name), QStringLiteral("Info"));
    info->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitFor([&] { return services.infoWindows.size() == 1; }));
    EXPECT_EQ(services.infoWindows.back()->initialized, std::vector<std::vector<Path>>{paths({"b.txt"})});

    select(list, {0, 1});
    auto* showInfo = list->window()->findChild<QPushButton*>(QStringLiteral("multipleSelectionInfoButton"));
    EXPECT_EQ(accessible(showInfo)->text(QAccessible::Name), QStringLiteral("Show Info"));
    accessible(showInfo)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The window from the Info button is still recorded, so the count goes from one to two and
    // back() is the newest.
    ASSERT_TRUE(waitFor([&] { return services.infoWindows.size() == 2; }));
    EXPECT_EQ(services.infoWindows.back()->initialized, std::vector<std::vector<Path>>{paths({"a.txt", "b.txt"})});

    QAccessibleInterface* actions = accessible(buttonOf("actionsToolbarItem"));
    EXPECT_EQ(actions->text(QAccessible::Name), QStringLiteral("Actions"));
    ASSERT_TRUE(actions->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    bool shown = false;
    // A menu that runs its own event loop keeps the call that opened it from returning until it
    // closes. The timer is set just before the menu shows, so it fires inside that loop and closes
    // the menu again.
    QObject::connect(list->actionsMenu(), &QMenu::aboutToShow, list->actionsMenu(), [&shown, list] {
        shown = true;
        QTimer::singleShot(0, list->actionsMenu(), &QMenu::close);
    });
    for (const QString& action :
         {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
        // The flag is cleared before each action, so that each has to open the menu by itself.
        shown = false;
        actions->actionInterface()->doAction(action);
        letEventsRun(20);
        EXPECT_TRUE(shown) << action.toStdString();
    }
    // A click opens the same menu.
    shown = false;
    qobject_cast<QToolButton*>(buttonOf("actionsToolbarItem"))->click();
    letEventsRun(20);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace tarrowin::testing
