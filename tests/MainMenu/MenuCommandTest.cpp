/*
 * Drives the app delegate and its menu commands against fake window services and checks which
 * windows they ask for. The fake records list, find, preferences and Info windows, and the tests
 * read its lists instead of looking at the screen. Work goes through the event loop, so a test
 * waits with eventually() or settle() before it counts. The settings file is shared state and is
 * removed after each test.
 */
#include "Shell/AppDelegate.h"
#include "Shell/BackendLogHandler.h"
#include "Helpers/LogCapture.h"
#include "Helpers/OpenPanelChoices.h"
#include "Components/Settings.h"
#include "MainMenu/MenuCommand.h"
#include "Shell/FakeWindowServices.h"
#include "Utilities/FileSystems.h"
#include "Utilities/OpenPanel.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarrowin;
using namespace tarrowin::testing;

namespace {

Path pathOf(const char* text) { return Path(FileSystems::defaultSystem(), FileUrl::fromPath(QString::fromUtf8(text))); }

class MenuCommandTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A startupAction saved by one test would otherwise be read by the next one.
        QFile::remove(Settings::standardFilePath());
        for (auto* widget : QApplication::topLevelWidgets()) {
            widget->close();
        }
        settle();
    }

    // Members are built in this order and destroyed in reverse, so the fake is there for the
    // delegate's whole life.
    FakeWindowServices windows;
    AppDelegate delegate;
};

} // namespace

TEST_F(MenuCommandTest, ListOpensANewListWithThePathsOrAnEmptyOne) {
    delegate.reactor->run(MenuCommand::list(std::nullopt));
    ASSERT_TRUE(eventually([this] { return windows.listWindows.size() == 1; }));
    EXPECT_TRUE(windows.listWindows[0]->added.empty());
    EXPECT_EQ(windows.listWindows[0]->shown, 1);

    const std::vector<Path> three{pathOf("/tmp/a"), pathOf("/tmp/b"), pathOf("/tmp/c")};
    delegate.reactor->run(MenuCommand::list(three));
    ASSERT_TRUE(eventually([this] { return windows.listWindows.size() == 2; }));
    // The three paths arrive as one batch: added has a single entry that holds all of them.
    ASSERT_EQ(windows.listWindows[1]->added.size(), 1u);
    EXPECT_EQ(windows.listWindows[1]->added[0], three);
}

TEST_F(MenuCommandTest, FindAndPreferencesOpenANewWindowEveryTime) {
    delegate.openOrFocusOnFindWindow();
    delegate.openOrFocusOnFindWindow();
    delegate.showPreferences();
    delegate.showPreferences();
    settle();
    EXPECT_EQ(windows.findWindows.size(), 2u);
    EXPECT_EQ(windows.preferencesWindows.size(), 2u);
}

TEST_F(MenuCommandTest, InfoAsksForItemsAndCancellingOpensNothing) {
    delegate.showTarrowinInfo();
    ASSERT_TRUE(eventually([] { return shownOpenPanel() != nullptr; }));
    shownOpenPanel()->reject();
    settle();
    EXPECT_TRUE(windows.infoWindows.empty());
}

TEST_F(MenuCommandTest, LaunchRunsTheStartupActionOrThePendingDropLaunch) {
    // Each row holds the startup action, a dropped path or null, and the expected numbers of list
    // and find windows. In the last row the drop replaces "find", so no find window opens.
    const std::vector<std::tuple<const char*, const char*, std::size_t, std::size_t>> startups{
        {"newList", nullptr, 1, 0},
        {"find", nullptr, 0, 1},
        {"none", nullptr, 0, 0},
        {"find", "/tmp/dropped", 0, 0},
    };
    for (const auto& [startupAction, dropped, lists, finds] : startups) {
        // A new fake for each row starts with empty lists, so the counts of one launch do not run
        // into the next.
        FakeWindowServices fresh;
        QFile::remove(Settings::standardFilePath());
        ASSERT_TRUE(Settings().setString(QStringLiteral("startupAction"), QString::fromLatin1(startupAction)));
        AppDelegate launching;
        // An empty snapshot stands for no keys held, so the real keyboard cannot change what the
        // drop does.
        launching.setKeyboardReader([] { return KeyboardSnapshot(); });
        if (dropped) {
            // Files opened before launching has finished are kept, and are acted on by
            // applicationDidFinishLaunching().
            launching.openFiles({QString::fromLatin1(dropped), QStringLiteral("/tmp/other")});
        }
        launching.applicationDidFinishLaunching();
        settle();
        EXPECT_EQ(fresh.listWindows.size(), lists) << startupAction;
        EXPECT_EQ(fresh.findWindows.size(), finds) << startupAction;
        if (dropped) {
            ASSERT_EQ(fresh.infoWindows.size(), 1u) << "a drop without keys shows its items in one Info window";
            EXPECT_EQ(fresh.infoWindows[0]->initialized,
                      (std::vector<std::vector<Path>>{{pathOf("/tmp/dropped"), pathOf("/tmp/other")}}));
        }
    }
}

TEST_F(MenuCommandTest, TheDropActionsWithoutACommandOnlyLogThatTheyAreUnsupported) {
    LogCapture log;
    // Logging is set up once for the whole process, and another test may have done it already.
    if (!LoggingSystem::isBootstrapped()) {
        LoggingSystem::bootstrap(
            [](const QString& label) { return std::make_unique<BackendLogHandler>(label, LogMetadata()); });
    }
    DropAction(DropAction::similar).execute(delegate, {pathOf("/tmp/a")});
    settle();
    EXPECT_EQ(windows.windowCount(), 0u);
    EXPECT_EQ(log.text().count(QStringLiteral("unsupported drop action: similar")), 1) << log.text().toStdString();
}
