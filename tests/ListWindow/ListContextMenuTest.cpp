/*
 * Asks a List window for its context menu as a right click on a given row would, and checks how
 * the selection and the menu entries adapt. The fixture lists three files and clears the
 * selection; prepareContextMenu then returns null when there is nothing to act on, or the menu in
 * its form for one row or for several. Menu items are found by a numeric tag property and not by
 * title. Info windows asked for by triggered items are recorded by the fake window services, and
 * appear there through the event loop.
 */
#include "Helpers/WaitFor.h"
#include "ListFixture.h"
#include "ListWindow/ListWindow.h"
#include "ListWindow/ListWindowEvents.h"
#include "Shell/FakeWindowServices.h"
#include "Utilities/FileSystem.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

namespace tarrowin::testing {
namespace {

class ListContextMenuTest : public ListApplicationFixture {
protected:
    void SetUp() override {
        ListApplicationFixture::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            file(QString::fromLatin1(name));
        }
        list = new ListWindow();
        list->core()->send(ItemsAddedEvent(paths({"a.txt", "b.txt", "c.txt"})));
        list->showWindow();
        letEventsRun(10);
        select({});
    }

    void select(std::initializer_list<int> rows) {
        QTreeView* outline = list->outlineView();
        // Cleared first, so the selection afterwards is exactly the given rows. An empty list just
        // clears it.
        outline->selectionModel()->clearSelection();
        for (const int row : rows) {
            outline->selectionModel()->select(row_(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QModelIndex row_(int row) const { return list->outlineView()->model()->index(row, 1); }
    QAction* item(int tag) const {
        for (QAction* action : list->contextMenu()->actions()) {
            // toInt gives 0 for an action without a tag, so the validity test keeps untagged
            // actions from being taken for tag 0.
            if (action->property("tag").toInt() == tag && action->property("tag").isValid()) {
                return action;
            }
        }
        return nullptr;
    }
    static QStringList titles(const QMenu* menu) {
        QStringList result;
        for (const QAction* action : menu->actions()) {
            result.append(action->text());
        }
        return result;
    }
    // Whether items 5 and 6 (one row) and item 7 (several rows) are shown.
    std::tuple<bool, bool, bool> shownForms() const {
        return {item(5)->isVisible(), item(6)->isVisible(), item(7)->isVisible()};
    }

    // A member is built before SetUp runs, so the fake services exist before the list window does.
    FakeWindowServices services;
    ListWindow* list = nullptr;
};

TEST_F(ListContextMenuTest, ARightClickOnAnUnselectedRowSelectsItAloneAndShowsTheOneRowForm) {
    select({0, 1});
    // Row 2 is not among the selected rows 0 and 1, so the click drops both and acts on c.txt
    // alone.
    ASSERT_NE(list->prepareContextMenu(row_(2)), nullptr);
    EXPECT_EQ(names(list->core()->currentState().selectedItems()), std::vector<QString>{QStringLiteral("c.txt")});
    EXPECT_EQ(shownForms(), std::make_tuple(true, true, false));
    ASSERT_NE(item(3)->menu(), nullptr);
    ASSERT_NE(item(4)->menu(), nullptr);
    EXPECT_EQ(titles(item(3)->menu()), titles(item(4)->menu()));
}

TEST_F(ListContextMenuTest, ARightClickOnASelectedRowKeepsTheSelectionAndShowsTheSeveralRowsForm) {
    select({0, 2});
    // Row 2 is already selected, so rows 0 and 2 both stay. For several rows items 3 and 4 carry
    // no submenu and act on the whole selection themselves.
    ASSERT_NE(list->prepareContextMenu(row_(2)), nullptr);
    EXPECT_EQ(list->core()->currentState().selectedItems().size(), 2U);
    EXPECT_EQ(shownForms(), std::make_tuple(false, false, true));
    EXPECT_EQ(item(3)->menu(), nullptr);
    EXPECT_EQ(item(4)->menu(), nullptr);

    // Item 3 reveals all of them at once, item 4 opens one Info window for the selection.
    item(4)->trigger();
    ASSERT_TRUE(waitFor([&] { return !services.infoWindows.empty(); }));
    // One recorded call holding both paths: the two items share a window instead of getting one
    // each.
    EXPECT_EQ(services.infoWindows.front()->initialized, std::vector<std::vector<Path>>{paths({"a.txt", "c.txt"})});
    EXPECT_EQ(item(3)->data().value<QList<Path>>(), QList<Path>({path("a.txt"), path("c.txt")}));
}

TEST_F(ListContextMenuTest, TheSubmenusListTheItemAndEveryFolderUpToTheRootNamedByItsVolume) {
    select({0, 1});
    // The menu is first prepared for two rows, then again for b.txt alone, so entries left over
    // from the first preparation would show up in the comparison.
    list->prepareContextMenu(row_(0));
    select({});
    ASSERT_NE(list->prepareContextMenu(row_(1)), nullptr);
    QStringList expected;
    Path level = path("b.txt");
    // Climbs from b.txt through its folder up to the root, where parent gives nothing. The root
    // has no last component, so its entry takes the name of the volume, which is therefore the
    // last title expected.
    for (;;) {
        expected.append(level.url().lastComponent().isEmpty() ? level.volume() : level.url().lastComponent());
        const std::optional<Path> up = level.parent();
        if (!up) {
            break;
        }
        level = *up;
    }
    EXPECT_EQ(titles(item(3)->menu()), expected);
    EXPECT_EQ(titles(item(4)->menu()), expected);
    EXPECT_EQ(expected.back(), FileSystems::defaultSystem().rootPath().volume());
    for (const QAction* entry : item(3)->menu()->actions()) {
        EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
    }

    // The entry of the item's folder opens an Info window for that folder alone.
    item(4)->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitFor([&] { return !services.infoWindows.empty(); }));
    ASSERT_EQ(services.infoWindows.front()->initialized.size(), 1U);
    EXPECT_EQ(services.infoWindows.front()->initialized.front().front().description(), folder);
}

TEST_F(ListContextMenuTest, ARightClickBelowTheRowsActsOnTheSelectionOrOpensNothing) {
    // An invalid index stands for a click below the last row. With an empty selection there is no
    // menu; with row 1 selected the menu comes and the selection is left as it was.
    EXPECT_EQ(list->prepareContextMenu(QModelIndex()), nullptr);
    select({1});
    ASSERT_NE(list->prepareContextMenu(QModelIndex()), nullptr);
    EXPECT_EQ(names(list->core()->currentState().selectedItems()), std::vector<QString>{QStringLiteral("b.txt")});
}

} // namespace
} // namespace tarrowin::testing
