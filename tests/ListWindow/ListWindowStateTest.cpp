/*
 * Applies events straight to a ListWindowState and checks the root rows, the update time and the
 * selection that result, with no List window involved. The files are made on disk first, so an
 * event can name items that exist. A table of cases gives each event a fresh state, while the
 * later tests keep one state through several events. The selection is read through a QTreeView,
 * which must share the state's data source and be announced with a loaded event first.
 */
#include "Shell/ItemsMoved.h"
#include "ListFixture.h"
#include "ListWindow/ListWindowEvents.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>
#include <QTreeView>

#include <functional>

namespace tarrowin::testing {
namespace {

class ListWindowStateTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            file(QString::fromLatin1(name));
        }
        // The file inside is an item that exists on disk but is not in the list, as the removal
        // case for unlisted paths needs.
        directory(QStringLiteral("folder"));
        file(QStringLiteral("folder/inner.txt"));
    }
};

// Each case starts from a list of a, b, c, then applies one event.
struct ReactionCase {
    const char* title;
    // The event is built when its case runs, not with the table; cases that need paths capture
    // this and ignore the argument.
    std::function<EventPtr(const ListWindowStateTest&)> event;
    std::vector<QString> expected;
};

TEST_F(ListWindowStateTest, EventsChangeTheRootRowsAsTheListExpects) {
    const std::vector<ReactionCase> cases = {
        {"an empty addition adds nothing",
         [](const auto&) { return std::make_shared<ItemsAddedEvent>(std::vector<Path>{}); },
         {"a.txt", "b.txt", "c.txt"}},
        {"rows are appended in order, a path twice twice",
         [this](const auto&) {
             return std::make_shared<ItemsAddedEvent>(paths({"d.txt", "a.txt"}));
         },
         {"a.txt", "b.txt", "c.txt", "d.txt", "a.txt"}},
        {"removal of a listed path",
         [this](const auto&) { return std::make_shared<ItemsRemovedEvent>(paths({"b.txt"}), false); },
         {"a.txt", "c.txt"}},
        {"removal of paths not listed",
         [this](const auto&) { return std::make_shared<ItemsRemovedEvent>(paths({"folder/inner.txt"}), false); },
         {"a.txt", "b.txt", "c.txt"}},
        {"removal of nothing",
         [](const auto&) { return std::make_shared<ItemsRemovedEvent>(std::vector<Path>{}, false); },
         {"a.txt", "b.txt", "c.txt"}},
        {"a move replaces the row in place",
         [this](const auto&) {
             // Both paths end in b.txt, so the expected names equal the starting ones. The case
             // catches a row that vanishes, doubles or changes place.
             return std::make_shared<ItemsMoved>(PathRenames{{path("b.txt"), path("folder/b.txt")}});
         },
         {"a.txt", "b.txt", "c.txt"}},
        {"a rename replaces the row in place",
         [this](const auto&) {
             // Nothing is renamed on disk here, so the new name can only come from the event's
             // pair.
             return std::make_shared<ItemsRenamed>(PathRenames{{path("c.txt"), path("renamed.txt")}}, true);
         },
         {"a.txt", "b.txt", "renamed.txt"}},
        {"selection changes and invalidations change no row",
         [](const auto&) { return std::make_shared<ListWindowSelectionChangedEvent>(std::vector<Path>{}); },
         {"a.txt", "b.txt", "c.txt"}},
        {"an unknown event changes no row",
         [](const auto&) { return std::make_shared<LoadedDataInvalidated>(); },
         {"a.txt", "b.txt", "c.txt"}},
    };
    for (const ReactionCase& reaction : cases) {
        SCOPED_TRACE(reaction.title);
        ListWindowState state;
        state.react(ItemsAddedEvent(paths({"a.txt", "b.txt", "c.txt"})));
        const QDateTime before = state.lastUpdated;
        // QDateTime counts in milliseconds; the pause keeps both updates out of the same one,
        // which would fail the strict comparison below.
        QThread::msleep(2);
        state.react(*reaction.event(*this));
        EXPECT_EQ(rootNames(state), reaction.expected);
        EXPECT_GT(state.lastUpdated, before);
    }
}

TEST_F(ListWindowStateTest, AMovedRowShowsItsNewLocationAndARemovedPathTakesEveryRowOfIt) {
    ListWindowState state;
    state.react(ItemsAddedEvent(paths({"a.txt", "b.txt", "a.txt"})));
    // The file is moved on disk first, so the event's new path exists when the state handles it.
    QFile::rename(QDir(folder).filePath(QStringLiteral("b.txt")),
                  QDir(folder).filePath(QStringLiteral("folder/b.txt")));
    state.react(ItemsMoved(PathRenames{{path("b.txt"), path("folder/b.txt")}}));
    ASSERT_EQ(state.dataSource->rootCount(), 3);
    // The full path is expected to end with the containing folder, not with b.txt; source() gives
    // the item's whole path.
    EXPECT_TRUE(state.dataSource->rootRow(1)->fullPath().endsWith(QDir(folder).filePath(QStringLiteral("folder"))));
    EXPECT_EQ(state.dataSource->rootRow(1)->source(), path("folder/b.txt"));

    state.react(ItemsRemovedEvent(paths({"a.txt"}), false));
    // Rows 0 and 2 both held a.txt, so one removed path takes two of the three rows.
    EXPECT_EQ(rootNames(state), std::vector<QString>{QStringLiteral("b.txt")});
}

TEST_F(ListWindowStateTest, ARemovalClearsTheSelectionAndTheSelectionIsReadFromAnyThread) {
    ListWindowState state;
    state.react(ItemsAddedEvent(paths({"a.txt", "b.txt", "c.txt"})));
    QTreeView view;
    view.setModel(state.dataSource.get());
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    state.react(ListWindowLoadedEvent(&view));
    const auto model = state.dataSource.get();
    view.selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 2 was selected before row 0, yet a.txt is expected first: the result follows row order,
    // not the order of selecting.
    view.selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(names(state.selectedItems()), (std::vector<QString>{QStringLiteral("a.txt"), QStringLiteral("c.txt")}));

    std::vector<Path> fromThread;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        fromThread = state.selectedItems();
        done = true;
    });
    // The main thread keeps handling events until the read is over. Calling join() at once would
    // deadlock if the read had to be answered on this thread.
    while (!done) {
        QCoreApplication::processEvents();
    }
    reader.join();
    EXPECT_EQ(fromThread, state.selectedItems());

    // The removal names no path and all three rows stay, so the clearing of the selection does not
    // depend on a row going away.
    state.react(ItemsRemovedEvent({}, false));
    EXPECT_TRUE(state.selectedItems().empty());
    EXPECT_EQ(state.dataSource->rootCount(), 3);
}

} // namespace
} // namespace tarrowin::testing
