/*
 * Tests the view that lists folders to search in a tree, grouped under a row for the volume each
 * one is on. Folders come in through the open panel or addFolders and go out through the selected
 * row. Changes are sent as SearchLocationUpdated events, which the recorder keeps and lastReported
 * reads back. The tests expect the scratch folder to be on the start-up volume and use a memory
 * file system as the second volume.
 */
#include "FindWindow/CustomSearchLocation.h"

#include "FindWindowFixture.h"
#include "Helpers/OpenPanelChoices.h"
#include "Platform/MountTable.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystems.h"

#include <QDir>
#include <QTreeWidget>
#include <QUuid>

namespace tarrowin::testing {
namespace {

class CustomSearchLocationTest : public FindWindowFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the view is taken from the controller it sets up.
        FindWindowFixture::SetUp();
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("custom-locations"));
        view = controller->customSearchLocationContainer();
        tree = view->includedOutlineView();
    }
    void TearDown() override {
        // The check matters: a QDir made from an empty string means the current directory, and
        // removeRecursively would then delete that.
        if (!memoryFolder.isEmpty()) {
            QDir(memoryFolder).removeRecursively();
        }
        FindWindowFixture::TearDown();
    }

    Path made(const QString& name) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(path);
        return Path(FileSystems::defaultSystem(), FileUrl::fromPath(path));
    }
    // A folder on a memory file system, which the volume list leaves out; empty where there is none.
    std::optional<Path> inMemory(const QString& name) {
        const auto mount = MountTable::mountContaining(MountTable::read(), "/dev/shm");
        // The mount point must be /dev/shm itself. Where that path is just a folder on a larger
        // mount, such as the root file system, a folder in it would not be on a volume of its own,
        // so the result is empty and the test is skipped.
        if (!mount || mount->fileSystemType != "tmpfs" || mount->mountPoint != "/dev/shm") {
            return std::nullopt;
        }
        // One randomly named parent folder for each test, made at first use. Later names go into
        // the same parent, so TearDown has a single folder to remove, and test runs at the same
        // time do not clash.
        if (memoryFolder.isEmpty()) {
            memoryFolder =
                QStringLiteral("/dev/shm/tarrowin-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        }
        const QString path = QDir(memoryFolder).filePath(name);
        if (!QDir().mkpath(path)) {
            return std::nullopt;
        }
        return Path(FileSystems::defaultSystem(), FileUrl::fromPath(path));
    }

    QStringList names(QTreeWidgetItem* row) {
        QStringList listed;
        for (int index = 0; index < row->childCount(); ++index) {
            // Column 2 holds the name; 0 is the checkbox and 1 the icon, in the order that
            // columnIdentifiers gives.
            listed.append(row->child(index)->text(2));
        }
        return listed;
    }
    // Reads the folder list out of the latest event. It uses EXPECT because ASSERT works only in
    // functions returning void. With no event it returns an empty list but has already marked the
    // test as failed, so a caller expecting an empty list does not pass by accident.
    std::vector<Path> lastReported() {
        const auto* sent = recorder.last<SearchLocationUpdated>();
        EXPECT_NE(sent, nullptr);
        if (!sent) {
            return {};
        }
        EXPECT_EQ(sent->location.kind(), SearchLocation::Kind::other);
        EXPECT_TRUE(sent->location.excluded().empty());
        return sent->location.included();
    }
    // Leaves a single row selected, since removal acts on the selection.
    void select(QTreeWidgetItem* row) {
        tree->clearSelection();
        row->setSelected(true);
    }

    QString folder;
    QString memoryFolder;
    CustomSearchLocation* view = nullptr;
    QTreeWidget* tree = nullptr;
};

TEST_F(CustomSearchLocationTest, ANewViewListsTheStartupVolumeAloneAndReportsNothing) {
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(2), FileSystems::rootVolume().name);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(recorder.count<SearchLocationUpdated>(), 0U);
    EXPECT_FALSE(view->isVisible());

    // Choosing the segment is what first sends a location, here with an empty list, and shows the
    // view. Going back to the home folder hides it again.
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);
    EXPECT_TRUE(lastReported().empty());
    EXPECT_TRUE(view->isVisible());
    QTest::mouseClick(child<QAbstractButton>("homeFolderSegment"), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(CustomSearchLocationTest, FoldersChosenInThePanelAreListedUnderTheirVolumeAndReported) {
    const Path notes = made(QStringLiteral("Notes"));
    view->addIncludedFolder();
    OpenPanel* panel = shownOpenPanel();
    ASSERT_NE(panel, nullptr);
    chooseInPanel(panel, folder, {QStringLiteral("Notes")});
    // The panel's answer may arrive through the event loop, so the test waits for the event
    // instead of looking at once.
    ASSERT_TRUE(waitFor([this] { return recorder.count<SearchLocationUpdated>() == 1; }));
    EXPECT_EQ(lastReported(), std::vector<Path>{notes});
    EXPECT_EQ(view->includedPaths(), std::vector<Path>{notes});
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(names(tree->topLevelItem(0)), QStringList{QStringLiteral("Notes")});
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

    // The same folder again adds nothing but still reports the list.
    view->addFolders({notes});
    EXPECT_EQ(recorder.count<SearchLocationUpdated>(), 2U);
    EXPECT_EQ(lastReported(), std::vector<Path>{notes});
    EXPECT_EQ(names(tree->topLevelItem(0)), QStringList{QStringLiteral("Notes")});

    // A click on a checkbox changes nothing.
    QTreeWidgetItem* row = tree->topLevelItem(0)->child(0);
    const QRect box = tree->visualItemRect(row);
    // Aims a few pixels inside the left edge of the row, at half its height, to hit the checkbox.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
    EXPECT_FALSE(tree->topLevelItem(0)->child(0)->flags() & Qt::ItemIsUserCheckable);

    // Chosen again after another location, segment 3 searches the listed folders.
    QTest::mouseClick(child<QAbstractButton>("homeFolderSegment"), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);
    EXPECT_EQ(state().location, SearchLocation::other({notes}, {}));
}

TEST_F(CustomSearchLocationTest, TwoFoldersAtOnceAreListedInTheirOrderWithoutExpandingTheRow) {
    const Path b = made(QStringLiteral("b"));
    const Path a = made(QStringLiteral("a"));
    view->addFolders({b, a});
    // The folders stay in the order given, b before a, and are not sorted. Two at once leave the
    // volume's row closed, while a single folder opens it, as in the panel test above.
    EXPECT_EQ(lastReported(), (std::vector<Path>{b, a}));
    EXPECT_EQ(names(tree->topLevelItem(0)), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
}

TEST_F(CustomSearchLocationTest, AFolderOnAVolumeTheListLeavesOutGetsARowOfItsMount) {
    const auto memory = inMemory(QStringLiteral("scratch"));
    if (!memory) {
        GTEST_SKIP() << "no memory file system at /dev/shm";
    }
    const Path local = made(QStringLiteral("local"));
    // The memory folder is added before the local one, so the report below shows that the order of
    // the rows decides, not the order of adding.
    view->addFolders({*memory});
    view->addFolders({local});
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(2), QStringLiteral("shm"));
    EXPECT_EQ(names(tree->topLevelItem(1)), QStringList{QStringLiteral("scratch")});
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    // The start-up volume's folders come first.
    EXPECT_EQ(lastReported(), (std::vector<Path>{local, *memory}));

    // Chosen together, folders of two volumes each go under their own volume's row.
    const auto moreMemory = inMemory(QStringLiteral("scratch-2"));
    ASSERT_TRUE(moreMemory);
    const Path other = made(QStringLiteral("other"));
    // local is already listed and is not added twice; the other two go to the end of their own
    // rows. The report then runs row by row: local, other, scratch, scratch-2.
    view->addFolders({*moreMemory, other, local});
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(names(tree->topLevelItem(0)), (QStringList{QStringLiteral("local"), QStringLiteral("other")}));
    EXPECT_EQ(names(tree->topLevelItem(1)), (QStringList{QStringLiteral("scratch"), QStringLiteral("scratch-2")}));
    EXPECT_EQ(lastReported(), (std::vector<Path>{local, other, *memory, *moreMemory}));
    // Child 1 of each row is the folder added last, other and then scratch-2, so the list is back
    // to local and scratch. Rows are looked up again for each step, because a removal may replace
    // the items.
    select(tree->topLevelItem(0)->child(1));
    view->removeIncludedFolder();
    select(tree->topLevelItem(1)->child(1));
    view->removeIncludedFolder();
    EXPECT_EQ(lastReported(), (std::vector<Path>{local, *memory}));

    // Removing a folder row removes it from every row.
    select(tree->topLevelItem(0)->child(0));
    view->removeIncludedFolder();
    EXPECT_EQ(lastReported(), std::vector<Path>{*memory});
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(names(tree->topLevelItem(1)), QStringList{QStringLiteral("scratch")});

    // Another volume's row goes with its folders; the start-up volume's row stays, emptied.
    view->addFolders({local});
    select(tree->topLevelItem(1));
    view->removeIncludedFolder();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(lastReported(), std::vector<Path>{local});
    select(tree->topLevelItem(0));
    view->removeIncludedFolder();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(lastReported().empty());

    // Without a selection nothing happens.
    const size_t reports = recorder.count<SearchLocationUpdated>();
    tree->clearSelection();
    view->removeIncludedFolder();
    EXPECT_EQ(recorder.count<SearchLocationUpdated>(), reports);
}

TEST_F(CustomSearchLocationTest, AViewMadeInCodeLoadsItsContentAndWaitsForAStore) {
    // Made without the fixture's controller. From here on the name hides the fixture's made(), so
    // the path below is built by hand.
    CustomSearchLocation made;
    ASSERT_NE(made.rootView(), nullptr);
    ASSERT_NE(made.includedOutlineView(), nullptr);
    EXPECT_EQ(made.includedOutlineView()->topLevelItemCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Custom search location loaded.")));
    EXPECT_TRUE(log.contains(QStringLiteral("custom search location loaded from coder")));
    // The folder is listed and kept although the view has not been given a store to report to.
    made.addFolders({Path(FileSystems::defaultSystem(), FileUrl::fromPath(folder))});
    EXPECT_EQ(made.includedPaths().size(), 1U);
    EXPECT_EQ(made.includedOutlineView()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(CustomSearchLocation::columnIdentifiers(),
              (QStringList{QStringLiteral("enabled-checkbox-column"), QStringLiteral("item-icon-column"),
                           QStringLiteral("item-name-column")}));
}

} // namespace
} // namespace tarrowin::testing
