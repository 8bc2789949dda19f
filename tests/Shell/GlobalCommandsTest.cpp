/*
 * Checks what the global commands do when run on a state store: which windows they open, what they
 * log, which files go to the trash and which calls reach the file manager. A test builds a store
 * whose state has a selection or has none, runs a command on it and compares the records left by
 * the fakes. Window work may be done later on the main thread, so those tests call eventually or
 * settle first, while the others read their results as soon as run returns. The text helpers
 * describe and finderInfoScript are tested directly, without a store.
 */
#include "Shell/GlobalCommands.h"

#include "Helpers/FakeFileManagerLog.h"
#include "Helpers/LogCapture.h"
#include "Helpers/OpenedUrls.h"
#include "Helpers/ScratchTrash.h"
#include "Shell/CommandTestStates.h"
#include "Shell/FakeWindowServices.h"
#include "Shell/OpenPanels.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace tarrowin {
namespace {

using namespace testing;
using Paths = std::vector<Path>;

// The state's type selects the case under test: StateWithoutSelection for the application-wide
// store, StateWithSelection for a window's own. With the default argument a caller can name just
// the type.
template <class State> std::shared_ptr<StateStore<State>> storeOf(State state = {}) {
    return StateStore<State>::create(std::move(state));
}

// Creates an empty file, or empties an existing one, and hands the path back so that the call can
// be nested inside pathTo.
QString makeFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

class GlobalCommandsTest : public ::testing::Test {
protected:
    // Registers the fake services for the length of one test; as the first member it is destroyed
    // last.
    FakeWindowServices windows;
    LogCapture log;
    const Paths three{pathTo(QStringLiteral("/tmp/a")), pathTo(QStringLiteral("/tmp/b")),
                      pathTo(QStringLiteral("/tmp/c"))};
};

TEST_F(GlobalCommandsTest, FileInfoOpensOneInfoWindowHoldingAllThePaths) {
    storeOf<StateWithoutSelection>()->run(GlobalCommands::fileInfo(three));

    // The size is tested first so that index 0 is not read while the vector is empty. Waiting for
    // shown as well covers the moment when the window is made but not yet on show.
    ASSERT_TRUE(eventually([&] { return windows.infoWindows.size() == 1 && windows.infoWindows[0]->shown == 1; }));
    EXPECT_EQ(windows.infoWindows[0]->initialized, std::vector<Paths>{three});
    EXPECT_TRUE(log.contains(QStringLiteral("executing global command: file info. state=")));
    EXPECT_TRUE(log.contains(QStringLiteral("showing info window. files=[/tmp/a, /tmp/b, /tmp/c]")))
        << log.text().toStdString();
    // A surplus window, such as one for each path, could come after the first, so queued work gets
    // its turn before the count.
    settle();
    EXPECT_EQ(windows.windowCount(), 1u);
}

TEST_F(GlobalCommandsTest, FileInfoWithoutPathsOrSelectionAsksForItemsAndCancellingOpensNothing) {
    const auto store = storeOf<StateWithoutSelection>();
    store->run(GlobalCommands::fileInfo());
    // No events are processed after run, so the chooser has to be up by the time run returns.
    OpenPanel* panel = shownOpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
    panel->reject();
    settle();
    EXPECT_EQ(windows.windowCount(), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("no files provided. showing file chooser")));
}

TEST_F(GlobalCommandsTest, AtAWindowsStoreAMissingListIsItsSelectionAsItComes) {
    // The first and third paths are selected, without the second, so a list taken from anywhere
    // but the selection would differ.
    const auto store = storeOf(StateWithSelection{{three[0], three[2]}, {}, {}});
    const auto nothingSelected = storeOf(StateWithSelection{});

    store->run(GlobalCommands::fileInfo());
    store->run(GlobalCommands::list());
    nothingSelected->run(GlobalCommands::fileInfo());
    nothingSelected->run(GlobalCommands::list());

    // The commands ran in this order, so index 0 belongs to the store with a selection and index 1
    // to the one with nothing selected.
    ASSERT_TRUE(eventually([&] { return windows.infoWindows.size() == 2 && windows.listWindows.size() == 2; }));
    EXPECT_EQ(windows.infoWindows[0]->initialized, (std::vector<Paths>{{three[0], three[2]}}));
    EXPECT_EQ(windows.listWindows[0]->added, (std::vector<Paths>{{three[0], three[2]}}));
    // An empty selection still counts as a given list here: the info window is initialized once
    // with no paths, and no chooser is involved. The list window is shown but gets no addItems
    // call at all.
    EXPECT_EQ(windows.infoWindows[1]->initialized, std::vector<Paths>{Paths()});
    EXPECT_TRUE(windows.listWindows[1]->added.empty());
    EXPECT_EQ(windows.listWindows[1]->shown, 1);
}

TEST_F(GlobalCommandsTest, AtTheApplicationWideStoreOpenOnlyLogsAndTheCasesWithoutFallbackDoNothing) {
    const auto store = storeOf<StateWithoutSelection>();
    for (const auto& command :
         {GlobalCommands::copy(), GlobalCommands::move(), GlobalCommands::reveal(), GlobalCommands::trash()}) {
        store->run(command);
    }
    settle();
    // This has to be checked before open runs, because open does write to the log.
    EXPECT_TRUE(log.text().isEmpty()) << log.text().toStdString();

    store->run(GlobalCommands::open());
    settle();
    EXPECT_TRUE(log.contains(QStringLiteral("there is no scenario where we ask which files to open")));
    EXPECT_EQ(windows.windowCount(), 0u);
    // A panel or alert would not be in the fake services' count, so the visible top-level widgets
    // are searched as well.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->isVisible()) << "no panel or alert: " << widget->metaObject()->className();
    }
}

TEST_F(GlobalCommandsTest, OpenOpensEachSelectedItemWithItsDefaultApplication) {
    OpenedUrls opened;
    storeOf(StateWithSelection{{pathTo(QStringLiteral("/tmp/a b")), pathTo(QStringLiteral("/tmp/c"))}, {}, {}})
        ->run(GlobalCommands::open());
    // The space in "/tmp/a b" must arrive as %20, and the order must be that of the selection. The
    // URLs are read without processing events, so opening has to be finished within run.
    EXPECT_EQ(opened.urls,
              (QList<QUrl>{QUrl(QStringLiteral("file:///tmp/a%20b")), QUrl(QStringLiteral("file:///tmp/c"))}));
}

TEST_F(GlobalCommandsTest, ListWithoutPathsOpensAnEmptyListWindowWithoutAddingItems) {
    const auto store = storeOf<StateWithoutSelection>();
    store->run(GlobalCommands::list());
    store->run(GlobalCommands::list(Paths{three[1]}));

    // Only the second window is waited for, yet the first is checked right after, so the windows
    // must be finished in the order the commands ran.
    ASSERT_TRUE(eventually([&] { return windows.listWindows.size() == 2 && windows.listWindows[1]->shown == 1; }));
    EXPECT_TRUE(windows.listWindows[0]->added.empty());
    EXPECT_EQ(windows.listWindows[0]->shown, 1);
    EXPECT_EQ(windows.listWindows[1]->added, std::vector<Paths>{{three[1]}});
    EXPECT_TRUE(log.contains(QStringLiteral("creating list window. top-level-paths=[]")));
    EXPECT_TRUE(log.contains(QStringLiteral("creating list window. top-level-paths=[/tmp/b]")));
    EXPECT_TRUE(log.contains(QStringLiteral("showing list window...")));
}

TEST_F(GlobalCommandsTest, SearchAndPreferencesOpenANewWindowEachTime) {
    const auto store = storeOf<StateWithoutSelection>();
    store->run(GlobalCommands::showSearch());
    store->run(GlobalCommands::showSearch());
    store->run(GlobalCommands::showPreferences());
    store->run(GlobalCommands::showPreferences());

    // Two runs must give two records of each kind: a window that is already open is not brought
    // back in place of a new one.
    ASSERT_TRUE(eventually([&] { return windows.findWindows.size() == 2 && windows.preferencesWindows.size() == 2; }));
    for (const auto& window : {windows.findWindows[0], windows.findWindows[1], windows.preferencesWindows[0],
                               windows.preferencesWindows[1]}) {
        EXPECT_EQ(window->shown, 1);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("showing search window")));
    EXPECT_TRUE(log.contains(QStringLiteral("showing preferences window")));
}

// Works without the fixture, so no fake services are registered and each command has to take its
// branch for a window that is not there.
TEST(GlobalCommandsWithoutWindowsTest, EachCommandLogsThatItsWindowIsNotAvailable) {
    LogCapture log;
    const auto store = storeOf<StateWithoutSelection>();
    store->run(GlobalCommands::fileInfo(Paths{pathTo(QStringLiteral("/tmp/a"))}));
    store->run(GlobalCommands::list());
    store->run(GlobalCommands::showSearch());
    store->run(GlobalCommands::showPreferences());

    // The preferences command ran last, so once its line is in the log the lines of the three
    // before it are expected too.
    ASSERT_TRUE(eventually([&] { return log.contains(QStringLiteral("preferences window is not available")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("info window is not available. files=[/tmp/a]")));
    EXPECT_TRUE(log.contains(QStringLiteral("list window is not available")));
    EXPECT_TRUE(log.contains(QStringLiteral("search window is not available")));
    // The lines that announce a window contain this word, so none of them may be written when no
    // window can be made.
    EXPECT_FALSE(log.contains(QStringLiteral("showing")));
}

TEST_F(GlobalCommandsTest, TrashSendsTheItemsThatWentWithTheFirstErrorToTheStoreThatRanIt) {
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("trash-command"));
    // Directs the trash into the data folder below the scratch root, where the checks further down
    // look for the trashed file.
    ScratchSessionTrash sessionTrash(QFile::encodeName(root + QStringLiteral("/data")), {});
    const Path first = pathTo(makeFile(root + QStringLiteral("/first")));
    const Path missing = pathTo(root + QStringLiteral("/missing"));
    const Path second = pathTo(makeFile(root + QStringLiteral("/second file")));
    // The missing item stands between two that exist, so the command has to carry on after an
    // error to reach the last one.
    const auto store = storeOf(StateWithSelection{{first, missing, second}, {}, {}});

    store->run(GlobalCommands::trash());

    const auto state = store->currentState();
    // The whole selection gives a single event, not one per item: it lists the two items that
    // went, and its error names the one that did not.
    ASSERT_EQ(state.trashed.size(), 1u);
    EXPECT_EQ(state.trashed[0].items, (Paths{first, second}));
    ASSERT_TRUE(state.trashed[0].error.has_value());
    EXPECT_TRUE(state.trashed[0].error->contains(QStringLiteral("missing")));
    // The name keeps its space, unescaped, both for the trashed file and for its .trashinfo
    // companion.
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/data/Trash/files/second file")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/data/Trash/info/second file.trashinfo")));
    EXPECT_FALSE(QFile::exists(first.description()));
    EXPECT_TRUE(log.contains(QStringLiteral("recycling item. items=[%1, %2, %3]")
                                 .arg(first.description(), missing.description(), second.description())));
}

// A window opened on many paths logs a line of a bounded length.
TEST(DescribePathsTest, TheLogNamesTenPathsAndCountsTheRest) {
    // Ten of the 40000 paths, item-0 to item-9, are named, which leaves 39990 for the count at the
    // end.
    Paths paths;
    for (int index = 0; index < 40000; ++index) {
        paths.push_back(pathTo(QStringLiteral("/tmp/item-%1").arg(index)));
    }
    const QString line = GlobalCommands::describe(paths);
    EXPECT_TRUE(line.startsWith(QStringLiteral("[/tmp/item-0, /tmp/item-1, "))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(", /tmp/item-9, \u2026 39990 more]"))) << line.toStdString();
    // The text item-10 also begins item-100 and item-1000, so this one check rules those out too.
    EXPECT_FALSE(line.contains(QStringLiteral("item-10")));
    // Exactly ten paths is the limit at which all are still named; each path contains "/tmp/"
    // once, so the matches count the paths.
    EXPECT_EQ(GlobalCommands::describe(Paths(paths.begin(), paths.begin() + 10)).count(QStringLiteral("/tmp/")), 10);
    EXPECT_EQ(GlobalCommands::describe({}), QStringLiteral("[]"));
}

TEST(FinderInfoScriptTest, TheScriptNamesTheItemAsOneEscapedLiteral) {
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("finder-script"));
    // The name holds both characters that need escaping in an AppleScript literal: a quote must
    // come out as \" and a backslash as \\, so back\slash turns into back\\slash.
    const QString file = makeFile(root + QStringLiteral("/a \"quoted\" back\\slash"));
    QDir().mkpath(root + QStringLiteral("/folder"));
    QFile::link(file, root + QStringLiteral("/link"));
    // Only backslashes are escaped here, so the comparison relies on a scratch path without
    // quotes.
    const QString escapedRoot = QString(root).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));

    EXPECT_EQ(GlobalCommands::finderInfoScript(pathTo(file)),
              QStringLiteral("tell application \"Finder\" to open information window of file (POSIX file \"") +
                  escapedRoot + QStringLiteral("/a \\\"quoted\\\" back\\\\slash\")"));
    // The word before the POSIX path follows the kind of item: "folder" for a directory, "file"
    // for a plain file and for the link to one below.
    EXPECT_EQ(GlobalCommands::finderInfoScript(pathTo(root + QStringLiteral("/folder"))),
              QStringLiteral("tell application \"Finder\" to open information window of folder (POSIX file \"") +
                  escapedRoot + QStringLiteral("/folder\")"));
    EXPECT_TRUE(GlobalCommands::finderInfoScript(pathTo(root + QStringLiteral("/link")))
                    .contains(QStringLiteral(" of file (POSIX file")));
}

class GlobalCommandsOnSessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_FAKE_FILE_MANAGER();
        // The tests compare the complete list of calls, so calls recorded earlier would make them
        // fail.
        FakeFileManagerLog::clear();
    }
    LogCapture log;
};

TEST_F(GlobalCommandsOnSessionBusTest, FinderInfoOpensThePropertiesOfEachItemInOrder) {
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("finder-info"));
    const Path quoted = pathTo(makeFile(root + QStringLiteral("/say \"hi\"")));
    const Path plain = pathTo(makeFile(root + QStringLiteral("/plain")));

    storeOf<StateWithoutSelection>()->run(GlobalCommands::finderInfo(Paths{quoted, plain}));

    // Percent-encodes the bytes of the file name but leaves the slashes, which gives the form of
    // path expected in a file URI.
    const QString uriRoot =
        QStringLiteral("file://") + QString::fromLatin1(QFile::encodeName(root).toPercentEncoding("/"));
    // Each item has a call of its own, in the order given. In the first name the space becomes %20
    // and each quote %22.
    EXPECT_EQ(FakeFileManagerLog::calls(),
              (QStringList{QStringLiteral("ShowItemProperties ") + uriRoot + QStringLiteral("/say%20%22hi%22"),
                           QStringLiteral("ShowItemProperties ") + uriRoot + QStringLiteral("/plain")}));
    EXPECT_TRUE(log.contains(QStringLiteral("script created successfully. path=[%1]").arg(quoted.description())));
    EXPECT_TRUE(
        log.contains(QStringLiteral("AppleScript for finder info successful. path=[%1]").arg(quoted.description())));
    EXPECT_FALSE(log.contains(QStringLiteral("failed")));
}

TEST_F(GlobalCommandsOnSessionBusTest, FinderInfoOfANameThatIsNotUtf8AsksAboutThatItemsOwnBytes) {
    const QByteArray root = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("finder-info-latin1")));
    // "café" in Latin-1, and the name its bytes would become as text; only the first exists.
    const QByteArray latin1 = root + "/caf\xe9";
    ::close(::open(latin1.constData(), O_WRONLY | O_CREAT, 0644));
    const Path item(FileSystems::defaultSystem(), FileUrl::fromPathBytes(latin1));

    storeOf<StateWithoutSelection>()->run(GlobalCommands::finderInfo(Paths{item}));

    EXPECT_EQ(FakeFileManagerLog::calls(), QStringList{QStringLiteral("ShowItemProperties file://") +
                                                       QString::fromLatin1(latin1.toPercentEncoding("/"))});
    // A trip through text would change the bytes; é in UTF-8, for example, would give %C3%A9. If
    // no call was recorded, value(0) is an empty string, so the check fails without reading past
    // the list.
    EXPECT_TRUE(FakeFileManagerLog::calls().value(0).endsWith(QStringLiteral("/caf%E9")));
}

TEST_F(GlobalCommandsOnSessionBusTest, RevealShowsTheSelectionAllAtOnce) {
    const auto store =
        storeOf(StateWithSelection{{pathTo(QStringLiteral("/tmp/one")), pathTo(QStringLiteral("/tmp/two"))}, {}, {}});
    store->run(GlobalCommands::reveal());
    // Both items go into one ShowItems call, unlike finderInfo, which makes a call for each.
    EXPECT_EQ(FakeFileManagerLog::calls(), QStringList{QStringLiteral("ShowItems file:///tmp/one file:///tmp/two")});
}

} // namespace
} // namespace tarrowin
