/*
 * Checks the item model behind the List window: what cells show, how folders are listed on demand,
 * how rows are sorted, renamed and removed, and how long lists arrive and sort. Events go into a
 * ListWindowState, which changes the model it holds, and the results are read through Qt's model
 * interface or from the root rows. A model tester watches the fixture's model and aborts on a
 * breach of Qt's rules. Entries of a folder exist in the model only after fetchMore. Short lists
 * are sorted when sort returns; long ones must be awaited through layoutChanged.
 */
#include "Helpers/LogCapture.h"
#include "Shell/ItemsMoved.h"
#include "ListFixture.h"
#include "ListWindow/ListWindowEvents.h"
#include "Shell/RecordingReporter.h"
#include "Utilities/FileSystems.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin::testing {
namespace {

using Model = ListWindowDataSource2;

class ListWindowDataSource2Test : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        // Fatal mode ends the run at the first breach, such as a row signal that does not match
        // the change made, rather than only printing it.
        tester = std::make_unique<QAbstractItemModelTester>(state.dataSource.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // The state reacts directly, without a store or the event loop in between, so the rows are
    // there when this returns.
    void add(const std::vector<Path>& paths) { state.react(ItemsAddedEvent(paths)); }

    // The parent is the row of a listed folder; without one the row is a root row. A cell without
    // data reads as an empty string.
    QString cell(int row, int column, const QModelIndex& parent = {}) const {
        return model()->data(model()->index(row, column, parent)).toString();
    }
    Model* model() const { return state.dataSource.get(); }

    ListWindowState state;
    // Declared after state and so destroyed before it: the tester goes while the model it watches
    // is still alive.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ListWindowDataSource2Test, RowsShowNameSizeDatesAndLocationAndFoldersShowADash) {
    file(QStringLiteral("note.txt"), QByteArray(2048, 'x'));
    directory(QStringLiteral("folder"));
    file(QStringLiteral("folder/one"));
    file(QStringLiteral("folder/two"));
    add({path("note.txt"), path("folder")});

    EXPECT_EQ(cell(0, Model::NameColumn), QStringLiteral("note.txt"));
    EXPECT_EQ(model()->rootRow(0)->byteCount(), 2048);
    EXPECT_EQ(cell(0, Model::SizeColumn), QStringLiteral("2 KB"));
    EXPECT_FALSE(cell(0, Model::ModifiedColumn).isEmpty());
    // The location begins with the name of the volume, which differs between machines, so only its
    // end is compared.
    EXPECT_TRUE(cell(0, Model::LocationColumn).endsWith(folder));
    EXPECT_FALSE(model()->rootRow(0)->isExpandable());

    EXPECT_EQ(cell(1, Model::SizeColumn), QStringLiteral("\u2014"));
    EXPECT_TRUE(model()->rootRow(1)->isExpandable());
    // The number of entries is known as soon as the row is made, before the folder is listed. It
    // lets the view offer to expand the row while the model has no rows below it yet.
    EXPECT_EQ(model()->rootRow(1)->childCount(), 2);
    EXPECT_TRUE(model()->hasChildren(model()->index(1, 0)));
    EXPECT_FALSE(model()->data(model()->index(0, Model::IconColumn), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model()->headerData(Model::SizeColumn, Qt::Horizontal, Model::IdentifierRole), QStringLiteral("size"));
}

TEST_F(ListWindowDataSource2Test, RowsOfNamesThatAreNotTextAndOfBrokenLinksStillHaveIcons) {
    // The names below hold bytes that are no valid UTF-8, so files and paths are both made from
    // bytes. The third item is a link whose target is missing, so looking up what it points to
    // fails. An icon must be found for each all the same.
    const QByteArray root = QFile::encodeName(folder);
    ::close(::open((root + "/caf\xe9.txt").constData(), O_CREAT | O_WRONLY, 0644));
    ::mkdir((root + "/d\xe9j\xe0").constData(), 0755);
    ASSERT_EQ(::symlink("/nonexistent/target", (root + "/dangling").constData()), 0);
    add({Path(FileSystems::defaultSystem(), FileUrl::fromPathBytes(root + "/caf\xe9.txt")),
         Path(FileSystems::defaultSystem(), FileUrl::fromPathBytes(root + "/d\xe9j\xe0")), path("dangling")});
    ASSERT_EQ(model()->rootCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(model()->data(model()->index(row, Model::IconColumn), Qt::DecorationRole).value<QIcon>().isNull());
    }
}

TEST(PathListItemVolumeTest, AMountPointMadeBesideItsSiblingsLeavesThemOnTheirOwnVolume) {
    // /proc is a volume of its own inside "/"; the folders beside it are on the start-up volume.
    const Path proc = Path(FileSystems::defaultSystem(), FileUrl::fromPath(QStringLiteral("/proc")));
    const Path usr = Path(FileSystems::defaultSystem(), FileUrl::fromPath(QStringLiteral("/usr")));
    // Both rows are made with the same memory of volume names, /proc first. If the volume found
    // for /proc were remembered for the folder around it, /usr would be given the wrong volume.
    // Rows made without shared memory serve as the measure.
    PathListItem::VolumeNames together;
    const auto procRow = PathListItem::make(proc, together);
    const auto usrRow = PathListItem::make(usr, together);
    EXPECT_EQ(usrRow->fullPath(), PathListItem::make(usr)->fullPath());
    EXPECT_EQ(procRow->fullPath(), PathListItem::make(proc)->fullPath());
    // Both items lie directly in the root folder, so the two texts can differ only in the volume.
    // Without this check the comparisons above could pass with one name for both.
    EXPECT_NE(usrRow->fullPath(), procRow->fullPath());
}

TEST_F(ListWindowDataSource2Test, AMissingItemStillGivesARowWithUnknownDatesSizeAndVolume) {
    const auto reporter = RecordingReporter::install();
    LogCapture log;
    add({path("gone.txt")});
    // The recorder is taken out before the first check, so a failed assertion cannot leave it in
    // place for later tests. The events it heard are still held by the local pointer.
    Reporting::resetForTesting();

    ASSERT_EQ(model()->rootCount(), 1);
    const PathListItem* row = model()->rootRow(0);
    EXPECT_FALSE(row->creationDate().has_value());
    EXPECT_FALSE(row->lastModifiedDate().has_value());
    EXPECT_EQ(cell(0, Model::SizeColumn), QStringLiteral("\u2014"));
    EXPECT_FALSE(row->isExpandable());
    // The volume is asked of the file system and is unknown for a missing item, while the folder
    // comes from the path and is still right.
    EXPECT_EQ(row->fullPath(), QStringLiteral("Unknown") + folder);
    EXPECT_TRUE(log.contains(QStringLiteral("failed to read date information for ") + path("gone.txt").description()));
    // Two dates are missing, but the failure is reported once for the row.
    ASSERT_EQ(reporter->events().size(), 1U);
    EXPECT_EQ(reporter->events().front().first, QStringLiteral("Failed to read dates"));
}

TEST_F(ListWindowDataSource2Test, AFolderIsListedOnceWhenExpandedAndKeepsItsRows) {
    directory(QStringLiteral("folder"));
    for (const char* name : {"one", "two", "three"}) {
        file(QStringLiteral("folder/") + QString::fromLatin1(name));
    }
    add({path("folder")});
    const QModelIndex folderIndex = model()->index(0, 0);
    // The model admits no rows until the folder is fetched, but says that there is more to fetch,
    // which is what makes a view call fetchMore on expansion.
    EXPECT_EQ(model()->rowCount(folderIndex), 0);
    ASSERT_TRUE(model()->canFetchMore(folderIndex));
    model()->fetchMore(folderIndex);
    ASSERT_EQ(model()->rowCount(folderIndex), 3);
    EXPECT_FALSE(model()->canFetchMore(folderIndex));

    // The address of the item is kept to show that a second fetch leaves the row object in place
    // instead of building an equal one.
    const PathListItem* first = model()->itemAt(model()->index(0, 0, folderIndex));
    // A file added now is not listed again: the rows the expansion made stay what they are.
    file(QStringLiteral("folder/four"));
    // Called although canFetchMore is false: a repeated fetch must do nothing, so three rows
    // remain while the disk has four files.
    model()->fetchMore(folderIndex);
    EXPECT_EQ(model()->rowCount(folderIndex), 3);
    EXPECT_EQ(model()->itemAt(model()->index(0, 0, folderIndex)), first);
    EXPECT_EQ(model()->rootRow(0)->childCount(), 3);
}

TEST_F(ListWindowDataSource2Test, AFolderThatShrankShowsOnlyTheEntriesItHasWhenExpanded) {
    directory(QStringLiteral("folder"));
    file(QStringLiteral("folder/one"));
    file(QStringLiteral("folder/two"));
    directory(QStringLiteral("empty"));
    add({path("folder"), path("empty")});
    // The count of two was taken when the row was made. The disk changes below, so the fetch must
    // go by what it finds and not by this count.
    ASSERT_EQ(model()->rootRow(0)->childCount(), 2);
    QFile::remove(QDir(folder).filePath(QStringLiteral("folder/two")));
    QDir(QDir(folder).filePath(QStringLiteral("empty"))).removeRecursively();

    model()->fetchMore(model()->index(0, 0));
    EXPECT_EQ(model()->rowCount(model()->index(0, 0)), 1);
    EXPECT_EQ(cell(0, Model::NameColumn, model()->index(0, 0)), QStringLiteral("one"));
    // An index past the last entry has to be invalid, even though row 1 was within the earlier
    // count.
    EXPECT_EQ(model()->index(1, 0, model()->index(0, 0)), QModelIndex());

    // A folder gone since its row was made: nothing to list and no row below it.
    model()->fetchMore(model()->index(1, 0));
    EXPECT_EQ(model()->rowCount(model()->index(1, 0)), 0);
    EXPECT_FALSE(model()->hasChildren(model()->index(1, 0)));
}

TEST_F(ListWindowDataSource2Test, SortingByTwoColumnsIsStableOrdersListedEntriesTooAndKeepsPersistentIndexes) {
    file(QStringLiteral("b"), "12");
    file(QStringLiteral("a"), "12");
    file(QStringLiteral("c"), "1");
    directory(QStringLiteral("d"));
    file(QStringLiteral("d/z"));
    file(QStringLiteral("d/y"));
    // a is added twice on purpose: equal rows are both kept and must both be sorted.
    add({path("b"), path("d"), path("a"), path("c"), path("a")});
    const QModelIndex folderIndex = model()->index(1, 0);
    model()->fetchMore(folderIndex);
    // The order in which a folder's entries are first listed is not fixed, so it is recorded here
    // for the comparison after the sort.
    const std::vector<QString> listed = {cell(0, Model::NameColumn, folderIndex),
                                         cell(1, Model::NameColumn, folderIndex)};
    const QPersistentModelIndex persistentFolder(folderIndex);
    const QPersistentModelIndex persistentChild(model()->index(1, Model::NameColumn, folderIndex));
    const QPersistentModelIndex persistentB(model()->index(0, Model::SizeColumn));

    // The sort by name comes first and serves as the tie-breaker of the sort by size. a, a and b
    // hold two bytes each and stay in name order, c holds one, and d has no size: a, a, b, c, d.
    model()->sort(Model::NameColumn, Qt::AscendingOrder);
    model()->sort(Model::SizeColumn, Qt::DescendingOrder);
    // By size, largest first; equal sizes by name; the folder (no size) last.
    EXPECT_EQ(rootNames(state), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"),
                                                      QStringLiteral("c"), QStringLiteral("d")}));
    // The latest sort stands first in the list and the earlier one behind it.
    EXPECT_EQ((model()->sortDescriptors()),
              (std::vector<Model::SortDescriptor>{{Model::SizeColumn, Qt::DescendingOrder},
                                                  {Model::NameColumn, Qt::AscendingOrder}}));
    // The folder went from row 1 to row 4 and b from row 0 to row 2. Persistent indexes have to
    // follow, or a view would lose its selection and expansion.
    EXPECT_EQ(persistentFolder.row(), 4);
    EXPECT_EQ(persistentB.row(), 2);
    EXPECT_EQ(persistentB.column(), static_cast<int>(Model::SizeColumn));
    EXPECT_EQ(persistentChild.parent(), QModelIndex(persistentFolder));
    // The child may have changed its row within the folder, but the index must still lead to the
    // entry it was made for.
    EXPECT_EQ(model()->data(persistentChild).toString(), listed[1]);
    // The folder's entries, of equal sizes, follow by name as the root rows do.
    EXPECT_EQ((std::vector<QString>{cell(0, Model::NameColumn, persistentFolder),
                                    cell(1, Model::NameColumn, persistentFolder)}),
              (std::vector<QString>{QStringLiteral("y"), QStringLiteral("z")}));

    // Rows added after a sort are appended unsorted.
    add({path("a")});
    // The new a would belong at the front by the current order, so finding it last shows that
    // adding does not sort again.
    EXPECT_EQ(rootNames(state).back(), QStringLiteral("a"));
}

TEST_F(ListWindowDataSource2Test, NamesSortWithoutRegardToCaseAndWithNumbersByValueInTheCLocaleToo) {
    for (const char* name : {"item 10", "Beta", "alpha", "item 9", "Zeta", "beta 2"}) {
        file(QString::fromUtf8(name));
    }
    add(paths({"item 10", "Beta", "alpha", "item 9", "Zeta", "beta 2"}));
    // A default QLocale takes the default in force now. setDefault works for the whole process, so
    // this one is put back at the end for the other tests.
    const QLocale before;
    // In the C locale plain text comparison goes by character codes, which would put Beta before
    // alpha and item 10 before item 9. The expected order is the same for both locales.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        model()->sort(Model::NameColumn, Qt::AscendingOrder);
        EXPECT_EQ(rootNames(state),
                  (std::vector<QString>{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("beta 2"),
                                        QStringLiteral("item 9"), QStringLiteral("item 10"), QStringLiteral("Zeta")}));
        // Turns the list round, so the ascending sort for the next locale starts from another
        // order and cannot pass on what this turn left behind.
        model()->sort(Model::NameColumn, Qt::DescendingOrder);
    }
    QLocale::setDefault(before);
}

TEST_F(ListWindowDataSource2Test, SortingKeepsTheViewsSelectionAndExpansion) {
    file(QStringLiteral("b"));
    file(QStringLiteral("a"));
    directory(QStringLiteral("c"));
    file(QStringLiteral("c/inner"));
    add({path("c"), path("b"), path("a")});
    QTreeView view;
    view.setModel(model());
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Makes the view known to the state, which selectedItems needs to read the selection from it.
    state.react(ListWindowLoadedEvent(&view));
    view.expand(model()->index(0, 0));
    view.selectionModel()->select(model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Sorted through the view, as a click on a header would do. c moves from row 0 to row 2 and
    // stays expanded; b keeps its selection although row 1 is reached from the other side.
    view.sortByColumn(Model::NameColumn, Qt::AscendingOrder);
    EXPECT_EQ(rootNames(state), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(names(state.selectedItems()), std::vector<QString>{QStringLiteral("b")});
    EXPECT_TRUE(view.isExpanded(model()->index(2, 0)));
}

TEST_F(ListWindowDataSource2Test, RenamesReachRowsAtEveryDepthDeepestFirst) {
    directory(QStringLiteral("folder/sub"));
    file(QStringLiteral("folder/sub/deep.txt"));
    file(QStringLiteral("top.txt"));
    add({path("folder"), path("top.txt")});
    const QModelIndex folderIndex = model()->index(0, 0);
    model()->fetchMore(folderIndex);
    const QModelIndex subIndex = model()->index(0, 0, folderIndex);
    // Each level must be fetched before an index below it can be made, so the folder comes first
    // and sub after it.
    model()->fetchMore(subIndex);
    ASSERT_EQ(cell(0, Model::NameColumn, subIndex), QStringLiteral("deep.txt"));

    // Paths as the renamer had them: a folder's URL ends in "/".
    const Path deep = path("folder/sub/deep.txt");
    // Taken while the folder is still on the disk under this name, since its path is to carry the
    // trailing slash of a folder.
    const Path sub = path("folder/sub");
    QDir(folder).rename(QStringLiteral("folder/sub/deep.txt"), QStringLiteral("folder/sub/renamed.txt"));
    // Also made before sub is renamed, because this intermediate path leads nowhere afterwards.
    // The renames are announced in the order they were done, the file while it was still in sub,
    // then sub itself.
    const Path renamed = path("folder/sub/renamed.txt");
    QDir(folder).rename(QStringLiteral("folder/sub"), QStringLiteral("folder/moved"));
    state.react(ItemsMoved(PathRenames{{deep, renamed}, {sub, path("folder/moved")}}));
    // The folder's own row is fresh: its listing is gone, its name is the new one.
    EXPECT_EQ(cell(0, Model::NameColumn, folderIndex), QStringLiteral("moved"));
    EXPECT_EQ(model()->rowCount(model()->index(0, 0, folderIndex)), 0);
    // The new listing comes from the disk, so it shows the file under its new name although the
    // row that was renamed first is gone.
    model()->fetchMore(model()->index(0, 0, folderIndex));
    EXPECT_EQ(cell(0, Model::NameColumn, model()->index(0, 0, folderIndex)), QStringLiteral("renamed.txt"));

    // A root row among them is replaced in place.
    state.react(ItemsRenamed(PathRenames{{path("top.txt"), path("top2.txt")}}, true));
    EXPECT_EQ(cell(1, Model::NameColumn), QStringLiteral("top2.txt"));
}

TEST_F(ListWindowDataSource2Test, EveryRootRowTellsWhetherItCanHoldRowsThroughEveryChangeOfTheRows) {
    directory("box");
    directory("crate");
    directory("shelf");
    file("a.txt");
    file("z.txt");
    add(paths({"z.txt", "box", "a.txt", "crate"}));
    // The flag that a row can have no children must agree with the row's own isExpandable. A view
    // that trusts a wrong flag would hide a folder's expander or offer one on a file.
    const auto expectFlags = [this](const char* step) {
        SCOPED_TRACE(step);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_GT(model()->rootCount(), 0);
        for (int row = 0; row < model()->rootCount(); ++row) {
            const bool leaf = model()->flags(model()->index(row, Model::NameColumn)).testFlag(Qt::ItemNeverHasChildren);
            EXPECT_EQ(leaf, !model()->rootRow(row)->isExpandable()) << row;
        }
    };
    expectFlags("added");
    model()->sort(Model::NameColumn, Qt::DescendingOrder);
    expectFlags("sorted");
    // After the descending sort the rows are z.txt, crate, box, a.txt, so the one removed lies in
    // the middle and the rows below it move up.
    state.react(ItemsRemovedEvent(paths({"crate"}), false));
    expectFlags("removed");
    // The row made again for the new path shows a folder where a file was.
    state.react(ItemsRenamed(PathRenames{{path("z.txt"), path("shelf")}}, true));
    expectFlags("replaced");
    // A row number equal to the count is one past the end and must yield no flags.
    EXPECT_EQ(model()->flags(model()->index(model()->rootCount(), Model::NameColumn)), Qt::NoItemFlags);
}

TEST_F(ListWindowDataSource2Test, ItemsGoneToTheTrashTakeTheirRowsAtEveryDepthARemovalOnlyRootRows) {
    directory("box/sub");
    file("box/one");
    file("box/two");
    file("box/sub/deep");
    // box/one gets two rows, a root row of its own and later an entry below box, so the two kinds
    // of removal can be told apart.
    add({path("box"), path("box/one")});
    const QModelIndex box = model()->index(0, 0);
    model()->fetchMore(box);
    ASSERT_EQ(model()->rowCount(box), 3);
    // The entries come in no fixed order, so sub has to be searched for.
    int subRow = 0;
    while (cell(subRow, Model::NameColumn, box) != QStringLiteral("sub")) {
        ++subRow;
    }
    const QPersistentModelIndex sub(model()->index(subRow, 0, box));
    model()->fetchMore(sub);
    const QPersistentModelIndex deep(model()->index(0, Model::NameColumn, sub));

    // With false the item only leaves the list: its root row goes, and the entry below box stays
    // because the file is still there.
    state.react(ItemsRemovedEvent(paths({"box/one"}), false));
    EXPECT_EQ(rootNames(state), std::vector<QString>{QStringLiteral("box")});
    EXPECT_EQ(model()->rowCount(box), 3);

    // With true the items are gone from the disk, so their entries below box go as well. box/one
    // has no root row left by now, and that must do no harm.
    state.react(ItemsRemovedEvent(paths({"box/one", "box/two"}), true));
    ASSERT_EQ(model()->rowCount(box), 1);
    EXPECT_EQ(cell(0, Model::NameColumn, box), QStringLiteral("sub"));
    // sub is now the only entry and has row 0, wherever it stood before. Its own listing stays
    // attached, so deep still finds its text and its parent.
    EXPECT_EQ(sub.row(), 0);
    EXPECT_EQ(model()->data(deep).toString(), QStringLiteral("deep"));
    EXPECT_EQ(deep.parent(), QModelIndex(sub));
}

TEST_F(ListWindowDataSource2Test, RowsAddedFromSeveralThreadsArriveInBatchesWithRowSignals) {
    for (int index = 0; index < 50; ++index) {
        file(QStringLiteral("f%1").arg(index));
    }
    // The store starts from the fixture's state and works on the same model, so model() shows the
    // rows that the threads send.
    auto store = ListWindowStore::create(state);
    int insertions = 0;
    QObject::connect(model(), &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
    std::atomic<int> finished = 0;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 4; ++thread) {
        senders.emplace_back([&, thread] {
            std::vector<Path> paths;
            for (int index = 0; index < 50; ++index) {
                paths.push_back(path(QStringLiteral("f%1").arg(index)));
            }
            // Thread 0 sends once, thread 3 four times: 1 + 2 + 3 + 4 = 10 events of 50 paths
            // each, which makes the 500 rows expected below.
            for (int round = 0; round <= thread; ++round) {
                store->send(ItemsAddedEvent(paths));
            }
            ++finished;
        });
    }
    // The main thread runs its events instead of joining at once, as the rows reach the model
    // through its event loop.
    while (finished < 4) {
        QCoreApplication::processEvents();
    }
    for (auto& sender : senders) {
        sender.join();
    }
    // Events may still be queued when the last thread has ended, so the loop goes on until all
    // rows are in.
    while (model()->rootCount() < 500) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(model()->rootCount(), 500);
    // One insertion for each of the ten events: 50 rows go in together and not one by one, and no
    // two events are merged.
    EXPECT_EQ(insertions, 10);
}

TEST_F(ListWindowDataSource2Test, EntriesOfFoldersFollowTheSortAtEveryDepthWhetherListedBeforeOrAfterIt) {
    directory(QStringLiteral("top/inner"));
    file(QStringLiteral("top/b.txt"), "1");
    file(QStringLiteral("top/C.txt"), "333");
    file(QStringLiteral("top/a10.txt"), "22");
    file(QStringLiteral("top/a9.txt"), "4444");
    file(QStringLiteral("top/inner/y"), "1");
    file(QStringLiteral("top/inner/X"), "22");
    directory(QStringLiteral("later"));
    file(QStringLiteral("later/second"));
    file(QStringLiteral("later/First"));
    add({path("top"), path("later")});
    const QPersistentModelIndex top(model()->index(0, 0));
    model()->fetchMore(top);
    const auto shownNames = [this](const QModelIndex& holder) {
        std::vector<QString> shown;
        for (int row = 0; row < model()->rowCount(holder); ++row) {
            shown.push_back(cell(row, Model::NameColumn, holder));
        }
        return shown;
    };
    const auto entryNamed = [&](const QString& name) {
        for (int row = 0; row < model()->rowCount(top); ++row) {
            if (cell(row, Model::NameColumn, top) == name) {
                return model()->index(row, Model::NameColumn, top);
            }
        }
        return QModelIndex();
    };
    // Looked up anew at each use, since every sort may move the folder. Entries hang below column
    // 0 of a row, so the name cell is turned into its neighbour there.
    const auto innerOf = [&] { return entryNamed(QStringLiteral("inner")).siblingAtColumn(0); };
    model()->fetchMore(innerOf());
    const QPersistentModelIndex keptC(entryNamed(QStringLiteral("C.txt")));
    ASSERT_EQ(model()->data(keptC).toString(), QStringLiteral("C.txt"));

    model()->sort(Model::NameColumn, Qt::AscendingOrder);
    // Numbers sort by value and case is ignored: a9 before a10, and b before C. C.txt therefore
    // ends at row 3.
    EXPECT_EQ(shownNames(top),
              (std::vector<QString>{QStringLiteral("a9.txt"), QStringLiteral("a10.txt"), QStringLiteral("b.txt"),
                                    QStringLiteral("C.txt"), QStringLiteral("inner")}));
    EXPECT_EQ(shownNames(innerOf()), (std::vector<QString>{QStringLiteral("X"), QStringLiteral("y")}));
    EXPECT_EQ(model()->data(keptC).toString(), QStringLiteral("C.txt"));
    EXPECT_EQ(keptC.row(), 3);

    model()->sort(Model::SizeColumn, Qt::DescendingOrder);
    // The sizes are 4, 3, 2 and 1 bytes, and the folder has none and comes last. C.txt moves from
    // row 3 to row 1, and its persistent index with it. One level deeper, X with two bytes stays
    // before y with one.
    EXPECT_EQ(shownNames(top),
              (std::vector<QString>{QStringLiteral("a9.txt"), QStringLiteral("C.txt"), QStringLiteral("a10.txt"),
                                    QStringLiteral("b.txt"), QStringLiteral("inner")}));
    EXPECT_EQ(shownNames(innerOf()), (std::vector<QString>{QStringLiteral("X"), QStringLiteral("y")}));
    EXPECT_EQ(keptC.row(), 1);

    // A folder first listed after the sort shows its entries sorted at once.
    model()->sort(Model::NameColumn, Qt::DescendingOrder);
    ASSERT_EQ(cell(0, Model::NameColumn), QStringLiteral("top"));
    // later is row 1 now, since top comes first in descending order. It has not been listed
    // before, so its entries take the order in force at the time of the fetch.
    model()->fetchMore(model()->index(1, 0));
    EXPECT_EQ(shownNames(model()->index(1, 0)),
              (std::vector<QString>{QStringLiteral("second"), QStringLiteral("First")}));
}

TEST_F(ListWindowDataSource2Test, ALongListArrivesInBatchesThatGrowSoTheOutlineLaysOutFewTimes) {
    file(QStringLiteral("same"));
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(model());
    int insertions = 0;
    QObject::connect(model(), &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
    // Twenty batches of the first size would each make the outline lay out every row shown so far again.
    add(std::vector<Path>(20 * ListWindowState::batchSize, path("same")));
    EXPECT_EQ(model()->rootCount(), 20 * ListWindowState::batchSize);
    // With batches of one size there would be twenty insertions. If each batch were twice the
    // last, for instance, 1 + 2 + 4 + 8 and a rest of 5 would make five.
    EXPECT_LE(insertions, 10);
    // The first rows must still appear before the rest, so a single insertion of everything is not
    // wanted either.
    EXPECT_GE(insertions, 2);
}

TEST_F(ListWindowDataSource2Test, RowsBelowAFolderStayBelowItWhenARootRowAboveGoesOrTheFolderIsRenamed) {
    directory("first");
    file("first/inside");
    directory("second");
    file("second/b");
    file("second/a");
    file("above.txt");
    file("below.txt");
    add({path("above.txt"), path("first"), path("second"), path("below.txt")});
    // Gives the sorted names, because the order of listing is not fixed, and checks on the way
    // that each entry names column 0 of its folder's row as its parent.
    const auto entries = [this](const QModelIndex& holder) {
        std::vector<QString> shown;
        for (int row = 0; row < model()->rowCount(holder); ++row) {
            const QModelIndex entry = model()->index(row, Model::NameColumn, holder);
            EXPECT_EQ(entry.parent(), holder.siblingAtColumn(0));
            shown.push_back(model()->data(entry).toString());
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    model()->fetchMore(model()->index(1, 0));
    model()->fetchMore(model()->index(2, 0));
    // Made while first is still root row 1, to see whether its parent is told correctly once that
    // row has moved.
    const QPersistentModelIndex inside(model()->index(0, Model::NameColumn, model()->index(1, 0)));

    // A root row that is not the last goes: the folders move up with their entries.
    state.react(ItemsRemovedEvent(paths({"above.txt"}), false));
    EXPECT_EQ(rootNames(state),
              (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("below.txt")}));
    EXPECT_EQ(entries(model()->index(0, 0)), std::vector<QString>{QStringLiteral("inside")});
    EXPECT_EQ(entries(model()->index(1, 0)), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // first went from row 1 to row 0. An entry that still gave its parent as row 1 would now
    // appear to lie in second.
    EXPECT_EQ(inside.parent(), model()->index(0, 0));
    EXPECT_EQ(model()->data(inside).toString(), QStringLiteral("inside"));

    // A root folder that is not the first is renamed: its fresh row lists its own entries, the others keep theirs.
    QDir(folder).rename(QStringLiteral("second"), QStringLiteral("renamed"));
    state.react(ItemsRenamed(PathRenames{{path("second"), path("renamed")}}, true));
    EXPECT_EQ(rootNames(state),
              (std::vector<QString>{QStringLiteral("first"), QStringLiteral("renamed"), QStringLiteral("below.txt")}));
    // The row made for the new name starts without a listing, so it has to be fetched before its
    // entries can be read.
    model()->fetchMore(model()->index(1, 0));
    EXPECT_EQ(entries(model()->index(1, 0)), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(entries(model()->index(0, 0)), std::vector<QString>{QStringLiteral("inside")});
    // The file after the renamed folder must not have inherited the entries that belonged to the
    // row before it.
    EXPECT_EQ(model()->rowCount(model()->index(2, 0)), 0);
    EXPECT_EQ(model()->data(inside).toString(), QStringLiteral("inside"));
}

TEST_F(ListWindowDataSource2Test, SortingByADateRanksItemsWithoutOneFirstAscendingAndLastDescending) {
    file("old.txt");
    file("new.txt");
    // Sets the times of a file by hand, in seconds since the epoch, so the order does not hang on
    // how quickly the files were written. The two entries are the access time and the modification
    // time.
    const auto stamp = [this](const char* name, qint64 seconds) {
        const QByteArray bytes = QFile::encodeName(QDir(folder).filePath(QString::fromUtf8(name)));
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, bytes.constData(), times, 0), 0);
    };
    stamp("old.txt", 1000000000);
    stamp("new.txt", 1600000000);
    // The two paths without a file stand apart from each other and between the dated ones, so the
    // sort has to bring them together.
    add({path("new.txt"), path("missing"), path("old.txt"), path("gone")});
    struct SortCase {
        int column;
        Qt::SortOrder order;
        std::vector<QString> expected;
    };
    // Rows without a date rank as the oldest. missing and gone are equal and were added in this
    // order, so they keep it in both directions: a descending sort is not simply the ascending one
    // read backwards.
    const SortCase cases[] = {
        {Model::ModifiedColumn,
         Qt::AscendingOrder,
         {QStringLiteral("missing"), QStringLiteral("gone"), QStringLiteral("old.txt"), QStringLiteral("new.txt")}},
        {Model::ModifiedColumn,
         Qt::DescendingOrder,
         {QStringLiteral("new.txt"), QStringLiteral("old.txt"), QStringLiteral("missing"), QStringLiteral("gone")}},
    };
    for (const SortCase& example : cases) {
        SCOPED_TRACE(example.order);
        model()->sort(example.column, example.order);
        EXPECT_EQ(rootNames(state), example.expected);
        // The outermost row on the dateless side, row 0 ascending and row 3 descending, has to
        // show an empty cell and no invented date.
        EXPECT_EQ(cell(example.order == Qt::AscendingOrder ? 0 : 3, Model::ModifiedColumn), QString());
    }
    // The creation dates: the missing items have none, the others one each, whatever the file system keeps.
    model()->sort(Model::CreatedColumn, Qt::AscendingOrder);
    const std::vector<QString> byCreation = rootNames(state);
    EXPECT_EQ(std::vector<QString>(byCreation.begin(), byCreation.begin() + 2),
              (std::vector<QString>{QStringLiteral("missing"), QStringLiteral("gone")}));
}

TEST_F(ListWindowDataSource2Test, ALongListSortsOffTheGuiThreadAndAppliesTheOrderOnceIncludingRowsAddedMeanwhile) {
    for (const char* name : {"c", "a", "b"}) {
        file(QString::fromLatin1(name));
    }
    std::vector<Path> many;
    // Exactly as many rows as it takes for the sort to leave the GUI thread.
    for (int index = 0; index < Model::backgroundSortRows; ++index) {
        many.push_back(path(std::array{"c", "a", "b"}[static_cast<size_t>(index % 3)]));
    }
    add(many);
    // Each applied order emits layoutChanged once, so this counts how often the rows were really
    // put in order.
    int layouts = 0;
    QObject::connect(model(), &QAbstractItemModel::layoutChanged, [&layouts] { ++layouts; });
    model()->sort(Model::NameColumn, Qt::AscendingOrder);
    // The call returns before the order is there; a row added meanwhile is sorted in as well.
    EXPECT_EQ(layouts, 0);
    // This row was not in the list when the sort began, so an order worked out for the earlier
    // rows alone does not cover it.
    add({path("a")});
    ASSERT_TRUE(waitFor([&] { return layouts > 0; }));
    // One change of layout in all: no order without the late row was shown first and corrected
    // afterwards.
    EXPECT_EQ(layouts, 1);
    const std::vector<QString> sorted = rootNames(state);
    ASSERT_EQ(sorted.size(), many.size() + 1);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // For a length that leaves 2 when divided by 3, the unfinished last turn of c, a, b adds one
    // more a, and the row added meanwhile another. With five rows c, a, b, c, a that is 5 / 3 + 2
    // = 3.
    EXPECT_EQ(std::count(sorted.begin(), sorted.end(), QStringLiteral("a")), Model::backgroundSortRows / 3 + 2);
}

TEST_F(ListWindowDataSource2Test, ALongListSortedAgainKeepsTheOrderOfEqualRowsAndEveryRowKnowsItsPlace) {
    // The same names in two folders, interleaved: each sort keeps the order the rows of equal names or equal
    // locations had, however the long list was split to be sorted.
    directory(QStringLiteral("x"));
    directory(QStringLiteral("y"));
    const std::array<const char*, 4> added{"x/b", "y/a", "y/b", "x/a"};
    for (const char* name : added) {
        file(QString::fromLatin1(name));
    }
    std::vector<Path> many;
    for (int index = 0; index < Model::backgroundSortRows; ++index) {
        many.push_back(path(added[static_cast<size_t>(index % 4)]));
    }
    add(many);
    // Follows one particular row through both sorts. Its path is noted too, since many rows share
    // the same name.
    const QPersistentModelIndex last(model()->index(Model::backgroundSortRows - 1, Model::NameColumn));
    const Path lastPath = model()->rootRow(Model::backgroundSortRows - 1)->source();
    int layouts = 0;
    QObject::connect(model(), &QAbstractItemModel::layoutChanged, [&layouts] { ++layouts; });
    const auto expectRows = [this](const std::function<const char*(int)>& expected) {
        for (int row = 0; row < model()->rootCount(); ++row) {
            const PathListItem* item = model()->rootRow(row);
            ASSERT_EQ(item->source(), path(expected(row))) << row;
            // Each row must also report its new position, as indexes and parents are worked out
            // from it; a sort that moved rows without renumbering them would fail here.
            ASSERT_EQ(model()->indexOf(item).row(), row);
        }
    };
    const int half = Model::backgroundSortRows / 2;
    const int quarter = Model::backgroundSortRows / 4;

    model()->sort(Model::NameColumn, Qt::AscendingOrder);
    ASSERT_TRUE(waitFor([&] { return layouts == 1; }));
    // Among the rows added, y/a comes before x/a and x/b before y/b. A stable sort by name keeps
    // that, so the first half alternates y/a, x/a and the second x/b, y/b.
    expectRows([&](int row) {
        const bool even = row % 2 == 0;
        return row < half ? (even ? "y/a" : "x/a") : (even ? "x/b" : "y/b");
    });
    model()->sort(Model::LocationColumn, Qt::DescendingOrder);
    ASSERT_TRUE(waitFor([&] { return layouts == 2; }));
    // Descending by location puts y before x. Within each folder the order of the name sort
    // remains, a before b, so the list falls into four equal blocks: y/a, y/b, x/a, x/b.
    expectRows([&](int row) { return std::array{"y/a", "y/b", "x/a", "x/b"}[static_cast<size_t>(row / quarter)]; });
    // After two sorts done in the background the index must still be valid and lead to an item
    // with the path noted at the start, in the column it was made for.
    ASSERT_TRUE(last.isValid());
    EXPECT_EQ(model()->rootRow(last.row())->source(), lastPath);
    EXPECT_EQ(last.column(), Model::NameColumn);
}

} // namespace
} // namespace tarrowin::testing
