/*
 * Checks the two jobs of the menu: emptying the trash after a confirmation, and quitting or
 * restarting the file manager. The trash tests use scratch trashes, let AlertAnswerer press a
 * named button and wait for emptyTrashEnded before they look at counts and log. The others start a
 * fake file manager on the session bus and watch its service name and process. Both jobs go on
 * after the call has returned, so each result has to be waited for.
 */
#include "MainMenu/TrashAndFinderMenu.h"

#include "Helpers/AlertAnswerer.h"
#include "Helpers/FakeFileManagerLog.h"
#include "Helpers/LogCapture.h"
#include "Helpers/ScratchTrash.h"
#include "Helpers/WaitFor.h"
#include "Platform/AppleScript.h"
#include "Platform/FileManagerBus.h"
#include "Platform/FreedesktopTrash.h"
#include "Support/TestEnvironment.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarrowin {
namespace {

using namespace testing;

TEST(TrashAndFinderMenuScriptsTest, TheScriptsAreTheFileManagersOwnTexts) {
    EXPECT_EQ(TrashAndFinderMenu::countItemsInTrash(),
              QStringLiteral("tell application \"Finder\" to count of items in the trash"));
    const QString& empty = TrashAndFinderMenu::emptyTrashWithWarning();
    // Length, line count and both ends pin the long text down without repeating it here. Splitting
    // gives 14 parts from 13 line breaks, as the text ends without one.
    EXPECT_EQ(empty.size(), 464);
    EXPECT_EQ(empty.split(QLatin1Char('\n')).size(), 14);
    EXPECT_TRUE(empty.startsWith(QStringLiteral("on run\n  set currentApp to ")));
    EXPECT_TRUE(empty.endsWith(QStringLiteral("\n  tell application currentApp to activate\nend run")));

    // Compiling gives the action and the alert as data, so the wording and the buttons can be
    // checked without showing anything.
    const auto script = AppleScript::compile(empty);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->action(), AppleScript::Action::EmptyTrashWithWarning);
    EXPECT_EQ(script->alert().message,
              QStringLiteral("Are you sure you want to remove the items in the Trash permanently?"));
    EXPECT_EQ(script->alert().informativeText, QStringLiteral("You cannot undo this action."));
    EXPECT_EQ(script->alert().style, QStringLiteral("critical"));
    EXPECT_EQ(script->alert().buttons, (QStringList{QStringLiteral("Abort"), QStringLiteral("Empty Trash")}));
    EXPECT_EQ(script->alert().cancelButton, QStringLiteral("Abort"));
    EXPECT_EQ(script->alert().defaultButton, QStringLiteral("Empty Trash"));
}

class EmptyTrashTest : public ::testing::Test {
protected:
    // The order of these members matters: root is needed to build sessionTrash, and menu has to
    // exist before the spy connects to it.
    QByteArray root = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("empty-trash")));
    ScratchSessionTrash sessionTrash{root + "/data", {root + "/volume"}};
    TrashAndFinderMenu menu;
    LogCapture log;
    // wait() reports only a signal that arrives while it is waiting, so these tests also rely on
    // emptyTrash() returning before the job has ended.
    QSignalSpy ended{&menu, &TrashAndFinderMenu::emptyTrashEnded};

    // Trashes one file from the scratch root and one from the folder given as a volume, so a count
    // of 2 needs the items of both places. It returns nothing because the ASSERT macros work only
    // in void functions.
    void trashTwoItems() {
        QDir().mkpath(QFile::decodeName(root + "/volume"));
        for (const QByteArray& path : {root + "/one", root + "/volume/two"}) {
            QFile file(QFile::decodeName(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(FreedesktopTrash().moveToTrash(path).succeeded());
        }
    }
};

TEST_F(EmptyTrashTest, AnEmptyTrashIsOnlyReported) {
    AlertAnswerer answerer(QStringLiteral("OK"));
    menu.emptyTrash();
    ASSERT_TRUE(ended.wait(5000));
    ASSERT_TRUE(answerer.waitUntilAnswered());

    EXPECT_EQ(answerer.seen().text, QStringLiteral("Trash Can is already empty."));
    EXPECT_EQ(answerer.seen().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(log.contains(QStringLiteral("number of items in trash: 0")));
    // This second answerer would press the confirmation's button if one appeared. The ten rounds,
    // of about 10 ms at most, give a late alert the chance to show up.
    AlertAnswerer second(QStringLiteral("Empty Trash"));
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(second.answered()) << "no confirmation follows";
}

TEST_F(EmptyTrashTest, AbortingTheConfirmationLeavesEveryTrashAsItWas) {
    trashTwoItems();
    AlertAnswerer answerer(QStringLiteral("Abort"));
    menu.emptyTrash();
    ASSERT_TRUE(ended.wait(5000));

    EXPECT_TRUE(answerer.answered());
    EXPECT_EQ(answerer.seen().icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.seen().text,
              QStringLiteral("Are you sure you want to remove the items in the Trash permanently?"));
    // Aborting is an ordinary outcome: both items stay, the job still signals its end and nothing
    // is logged as failed.
    EXPECT_EQ(FreedesktopTrash().countItems(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("number of items in trash: 2")));
    EXPECT_FALSE(log.contains(QStringLiteral("failed")));
}

// A trash may hold a tree of any size: the window goes on while it is emptied in the background.
TEST_F(EmptyTrashTest, ConfirmingEmptiesEveryTrashOfTheUserOffTheGuiThread) {
    trashTwoItems();
    AlertAnswerer answerer(QStringLiteral("Empty Trash"));
    menu.emptyTrash();
    // The confirmation needs the GUI thread's events: nothing can have gone yet.
    EXPECT_EQ(FreedesktopTrash().countItems(), 2);
    // A second call during the first is turned down with a log line. It emits no signal of its
    // own, so ended counts one in the end.
    menu.emptyTrash();
    ASSERT_TRUE(ended.wait(5000));

    EXPECT_TRUE(answerer.answered());
    EXPECT_EQ(FreedesktopTrash().countItems(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("trash is being emptied already")));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("failed")));
}

TEST_F(EmptyTrashTest, ATrashThatCannotBeEmptiedIsLogged) {
    trashTwoItems();
    // An item of the trash that cannot be deleted, inside a folder of its own.
    const QByteArray stuck = root + "/data/Trash/files/stuck";
    // The folder is made straight in the trash's files folder instead of being moved there by
    // moveToTrash().
    QDir().mkpath(QFile::decodeName(stuck));
    QFile(QFile::decodeName(stuck + "/inside")).open(QIODevice::WriteOnly);
    // The immutable flag stops even root from deleting the file, which permission bits would not.
    // Setting it needs privileges and a file system that supports it, so the test is skipped
    // elsewhere.
    if (std::system(("chattr +i '" + stuck + "/inside' 2>/dev/null").constData()) != 0) {
        GTEST_SKIP() << "the file system cannot make a file immutable";
    }
    AlertAnswerer answerer(QStringLiteral("Empty Trash"));
    menu.emptyTrash();
    const bool hasEnded = ended.wait(5000);
    // The flag is taken off before any assertion can leave the test, or the scratch folder could
    // not be deleted afterwards. This is why the result of the wait is kept in a variable first.
    EXPECT_EQ(std::system(("chattr -i '" + stuck + "/inside'").constData()), 0);
    ASSERT_TRUE(hasEnded);

    EXPECT_TRUE(log.contains(QStringLiteral("failed to empty trash with warning: "))) << log.text().toStdString();
    // The two trashed files are gone and the stuck folder is the one item left, so one failure
    // does not keep the rest from being deleted.
    EXPECT_EQ(FreedesktopTrash().countItems(), 1) << "everything else went";
}

class TrashAndFinderMenuOnSessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_FAKE_FILE_MANAGER();
        FakeFileManagerLog::refuseToStart(false);
        // Each test starts with the fake running; launch() returns an error or nothing, and
        // nothing means that it started.
        ASSERT_EQ(FileManagerBus::launch(), std::nullopt);
    }
    // The refusal is not held by the fixture, so it would outlast the test that sets it and keep
    // the fake from starting in later ones.
    void TearDown() override { FakeFileManagerLog::refuseToStart(false); }

    static bool running() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(FileManagerBus::serviceName()).value();
    }
    // The process behind the service name. A changed number tells a restart from a file manager
    // that never quit.
    static uint pid() {
        return QDBusConnection::sessionBus().interface()->servicePid(FileManagerBus::serviceName()).value();
    }

    TrashAndFinderMenu menu;
    LogCapture log;
};

TEST_F(TrashAndFinderMenuOnSessionBusTest, AQuitItemOnlyQuits) {
    QAction quit(QStringLiteral("Quit File Manager"));
    // The object name decides, not the visible text: an action that reads "Quit" but is named
    // "QuitFinder" restarts in the next test.
    quit.setObjectName(QStringLiteral("quitFinder"));
    menu.killFinder(&quit);
    // The quit runs in the background: the menu's thread does not wait for the file manager to end.
    EXPECT_TRUE(testing::waitFor([] { return !running(); }, 10000));
}

TEST_F(TrashAndFinderMenuOnSessionBusTest, AnyOtherSenderOrNoneRestarts) {
    QAction restart(QStringLiteral("Restart"));
    restart.setObjectName(QStringLiteral("restartFinder"));
    QAction unnamed(QStringLiteral("Unnamed"));
    QAction wrongCase(QStringLiteral("Quit"));
    wrongCase.setObjectName(QStringLiteral("QuitFinder"));

    // A different name, no name, a name in the wrong case and no sender at all each have to
    // restart. Each round replaces the process that the round before has started.
    for (QAction* sender : {&restart, &unnamed, &wrongCase, static_cast<QAction*>(nullptr)}) {
        // The old process number must be taken before the call, because running() alone is also
        // true while the old process has not quit yet.
        const uint before = pid();
        menu.killFinder(sender);
        ASSERT_TRUE(testing::waitFor([before] { return running() && pid() != before; }, 10000));
    }
    EXPECT_FALSE(log.contains(QStringLiteral("failed")));
}

TEST_F(TrashAndFinderMenuOnSessionBusTest, AFileManagerThatDoesNotComeBackIsLogged) {
    // Set only now, after SetUp() has launched the fake: the quit still works and just the new
    // start fails.
    FakeFileManagerLog::refuseToStart(true);
    menu.killFinder();
    EXPECT_TRUE(testing::waitFor([this] { return log.contains(QStringLiteral("failed to restart finder. ")); }, 10000))
        << log.text().toStdString();
    EXPECT_FALSE(running());
}

} // namespace
} // namespace tarrowin
