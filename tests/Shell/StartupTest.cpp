/*
 * Launches the application delegate and counts the visible main windows afterwards. With nothing
 * open there must be exactly one, carrying the menu; with another window open there must be none.
 * The tests share the process's windows, so each closes them before it starts.
 */
#include "Shell/AppDelegate.h"
#include "Components/Settings.h"
#include "MainMenu/MainMenu.h"
#include "MainMenu/MainWindow.h"
#include "Platform/WindowOrder.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tarrowin;

namespace {

QList<MainWindow*> mainWindows() {
    QList<MainWindow*> found;
    for (auto* widget : QApplication::topLevelWidgets()) {
        // A closed window can stay in the top-level list until it is deleted, so only visible ones
        // count.
        if (auto* window = qobject_cast<MainWindow*>(widget); window && window->isVisible()) {
            found.append(window);
        }
    }
    return found;
}

void closeEveryWindow() {
    for (auto* window : WindowOrder::orderedWindows()) {
        window->close();
    }
    QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletions when no event loop is running, so they are
    // sent by hand; otherwise windows that delete themselves on closing would live on into the
    // next round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(Startup, WithNothingToOpenTheSmallMainWindowCarriesTheMenu) {
    closeEveryWindow();
    QFile::remove(Settings::standardFilePath());
    for (const char* startupAction : {"", "none", "Find"}) {
        if (*startupAction) {
            ASSERT_TRUE(Settings().setString(QStringLiteral("startupAction"), QString::fromLatin1(startupAction)));
        }
        AppDelegate delegate;
        MainMenu menu(&delegate);
        // Set before launching finishes, because the window made then is expected to carry this
        // menu.
        delegate.setMainMenu(&menu);
        delegate.applicationDidFinishLaunching();
        QCoreApplication::processEvents();

        const auto windows = mainWindows();
        ASSERT_EQ(windows.size(), 1) << startupAction;
        EXPECT_NE(windows.first()->menuWidget(), nullptr);
        EXPECT_FALSE(windows.first()->menuBar()->actions().isEmpty());
        closeEveryWindow();
        EXPECT_TRUE(mainWindows().isEmpty());
    }
    QFile::remove(Settings::standardFilePath());
}

TEST(Startup, AnOpenWindowNeedsNoMainWindow) {
    closeEveryWindow();
    AppDelegate delegate;
    // A plain widget, which mainWindows does not count, so an empty list means no main window was
    // added.
    QWidget open;
    open.show();
    delegate.applicationDidFinishLaunching();
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainWindows().isEmpty());
}
