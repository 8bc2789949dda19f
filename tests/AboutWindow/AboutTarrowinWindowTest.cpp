/*
 * Opens the About window through the application delegate or the menu command and checks its
 * labels, its place in the application-wide store and the usage events it causes. One window at a
 * time is reachable through the static currentInstance(), so the tests follow opening, reuse and
 * closing through it. Closing finishes only as events run, which is why its outcome is awaited
 * with waitFor. The fixture's TearDown closes a window left open, so that no test meets the window
 * of another.
 */
#include "AboutWindow/AboutTarrowinWindow.h"
#include "Shell/AppDelegate.h"
#include "MainMenu/MainMenu.h"
#include "MainMenu/MenuCommand.h"
#include "Helpers/WaitFor.h"
#include "Shell/RecordingReporter.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tarrowin;
using namespace tarrowin::testing;

namespace {

class AboutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        reporter = RecordingReporter::install();
        delegate.setMainMenu(&menu);
    }
    void TearDown() override {
        if (auto* open = AboutTarrowinWindow::currentInstance()) {
            open->close();
        }
        // currentInstance() is static and so outlives the test; a window still there would be
        // found by the next one.
        waitFor([] { return AboutTarrowinWindow::currentInstance() == nullptr; });
        AboutTarrowinWindow::setBuildNumberForTesting(std::nullopt);
        Reporting::resetForTesting();
    }

    std::size_t usageEvents() const { return reporter->events().size(); }

    std::shared_ptr<RecordingReporter> reporter;
    AppDelegate delegate;
    // Takes the delegate's address, so it is declared after the delegate and destroyed before it.
    MainMenu menu{&delegate};
};

} // namespace

TEST_F(AboutWindowTest, ShowsTheYearAndTheBuildNumberAndIsHeldWhileOpen) {
    AboutTarrowinWindow::setBuildNumberForTesting(QStringLiteral("4711"));
    delegate.showAboutWindow();
    auto* about = AboutTarrowinWindow::currentInstance();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->copyrightLabel()->text().contains(QString::number(QDate::currentDate().year())));
    // A placeholder still in the text would mean that the year was never filled in.
    EXPECT_FALSE(about->copyrightLabel()->text().contains(QStringLiteral("%1")));
    EXPECT_TRUE(about->buildVersion()->text().contains(QStringLiteral("4711")));
    EXPECT_FALSE(about->buildVersion()->isHidden());
    EXPECT_TRUE(delegate.reactor->currentState().contains(about));
    // Opening one window reports exactly one event, which lets the next test count windows by
    // events.
    ASSERT_EQ(reporter->events().size(), 1u);
    EXPECT_EQ(reporter->events()[0].second.value(QStringLiteral("controller")), QStringLiteral("AboutTarrowinWindow"));
}

TEST_F(AboutWindowTest, ChoosingAboutAgainBringsTheOpenWindowForward) {
    delegate.showAboutWindow();
    // Turns null when the window is deleted, which the last check waits for; a plain pointer would
    // dangle.
    QPointer<AboutTarrowinWindow> first = AboutTarrowinWindow::currentInstance();
    ASSERT_NE(first, nullptr);
    QWidget other;
    other.show();
    delegate.showAboutWindow();
    EXPECT_EQ(AboutTarrowinWindow::currentInstance(), first);
    EXPECT_EQ(usageEvents(), 1u) << "no second window announced itself";

    first->close();
    // No events are awaited after the close, so the closed window may still exist here and must
    // not be reused.
    delegate.showAboutWindow();
    EXPECT_NE(AboutTarrowinWindow::currentInstance(), nullptr);
    EXPECT_NE(AboutTarrowinWindow::currentInstance(), first.data()) << "a closed window is not brought back";
    EXPECT_EQ(usageEvents(), 2u);
    EXPECT_TRUE(waitFor([&first] { return first.isNull(); })) << "the store let the closed window go";
}

TEST_F(AboutWindowTest, ClosesItselfAfterItsDurationOnlyWithABuildNumber) {
    AboutTarrowinWindow::setBuildNumberForTesting(QString());
    delegate.reactor->run(MenuCommand::about(0.05));
    auto* unnumbered = AboutTarrowinWindow::currentInstance();
    ASSERT_NE(unnumbered, nullptr);
    EXPECT_TRUE(unnumbered->buildVersion()->isHidden());
    letEventsRun(200);
    EXPECT_EQ(AboutTarrowinWindow::currentInstance(), unnumbered) << "without a build number it stays open";
    unnumbered->close();
    // The window must be gone first, or the next command would bring it forward instead of making
    // a numbered one.
    ASSERT_TRUE(waitFor([] { return AboutTarrowinWindow::currentInstance() == nullptr; }));

    AboutTarrowinWindow::setBuildNumberForTesting(QStringLiteral("12"));
    delegate.reactor->run(MenuCommand::about(0.05));
    auto* numbered = AboutTarrowinWindow::currentInstance();
    ASSERT_NE(numbered, nullptr);
    EXPECT_TRUE(waitFor([] { return AboutTarrowinWindow::currentInstance() == nullptr; }))
        << "closed itself and left the application-wide store";
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
}

TEST_F(AboutWindowTest, EveryWindowShowsTheMainMenuAndItsFirstFileItemClosesTheKeyWindow) {
    delegate.applicationDidFinishLaunching();
    delegate.showAboutWindow();
    auto* about = AboutTarrowinWindow::currentInstance();
    ASSERT_NE(about, nullptr);
    auto* bar = about->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr) << "the About window carries the menu bar";
    QStringList titles;
    // Menus hidden in this state are left out; File takes F for Alt, which leaves Find the i.
    for (auto* action : bar->actions()) {
        if (action->isVisible()) {
            titles.append(action->text());
        }
    }
    // Each with a letter of its own for Alt.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&Tarrowin"), QStringLiteral("&File"), QStringLiteral("F&ind")}));
    QMainWindow shownElsewhere;
    shownElsewhere.show();
    EXPECT_NE(shownElsewhere.findChild<QMenuBar*>(), nullptr) << "a window shown without its controller has it too";
    QDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.findChild<QMenuBar*>(), nullptr) << "dialogs and sheets do not";

    QAction* file = menu.itemWithTag(1);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->menu(), nullptr);
    // The menu item acts on the active window, and activation takes effect later; the dialog shown
    // last could otherwise get the close.
    QApplication::setActiveWindow(about->window());
    ASSERT_TRUE(waitFor([about] { return QApplication::activeWindow() == about->window(); }));
    file->menu()->actions().first()->trigger();
    EXPECT_TRUE(waitFor([] { return AboutTarrowinWindow::currentInstance() == nullptr; }));
}
