/*
 * Drives whole information windows through the application delegate and checks their state, their
 * buttons and the files on disk together. Input arrives as a drop at launch, as clicks and toolbar
 * actions, or as events sent to a window's core or to the delegate's reactor. A window counts as
 * open while the reactor's state lists it among activeWindows, which is how the closing tests
 * judge the result. Where work goes through the event loop, events are processed before the
 * outcome is checked.
 */
#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "InfoWindow/ButtonBarController.h"
#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowFactory.h"
#include "InfoWindow/InfoWindowToolbarController.h"
#include "InfoWindowWindowFixture.h"
#include "Shell/GlobalCommands.h"
#include "Helpers/AlertAnswerer.h"
#include "Shell/ItemsTrashed.h"
#include "Platform/KeyboardSnapshot.h"
#include "Shell/WindowServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QToolBar>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

#include <cstdlib>

namespace tarrowin::testing {
namespace {

TEST_F(InfoWindowTest, ADropLaunchWithNoKeyHeldOpensOneWindowForEveryPath) {
    const std::vector<Path> paths = {pathOf(file("first")), pathOf(file("second")), pathOf(file("third"))};
    QStringList dropped;
    for (const Path& path : paths) {
        dropped << path.url().path();
    }
    delegate.openFiles(dropped);
    delegate.applicationDidFinishLaunching();
    const std::vector<InfoWindow*> windows = shownWindows();
    ASSERT_EQ(windows.size(), 1u);
    InfoWindow* window = windows.front();
    EXPECT_EQ(delegate.reactor->currentState().activeWindows.size(), 1u);

    const InfoWindowState state = window->core()->currentState();
    EXPECT_EQ(state.paths, paths);
    EXPECT_EQ(state.displayed, 0);
    EXPECT_EQ(state.window, window->window());
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(window->window()->windowTitle(), QStringLiteral("first")) << "the sections show the first item";

    auto* picker = control<QComboBox>(window, "filePicker");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->currentText(), QStringLiteral("first"));
    EXPECT_EQ(control<QPushButton>(window, "cancelButton")->text(), QStringLiteral("Close"));
    EXPECT_FALSE(control<QPushButton>(window, "applyButton")->isVisible());

    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the signal is
    // sent by hand; index 2 is the third path.
    emit picker->activated(2);
    EXPECT_EQ(window->core()->currentState().displayed, 2);
}

TEST_F(InfoWindowTest, AnEditInASectionBringsUpTheApplyButtons) {
    InfoWindow* window = open({pathOf(file("item"))});
    ASSERT_NE(window, nullptr);
    // The new file is not invisible, so the click gives a value that differs from the disk and
    // stays pending.
    control<QCheckBox>(window, "invisibleCheckbox")->click();

    EXPECT_EQ(window->core()->currentState().changes.count(EditableField::invisible), 1u);
    EXPECT_TRUE(control<QPushButton>(window, "applyButton")->isVisible());
    EXPECT_TRUE(control<QPushButton>(window, "revertButton")->isVisible());
    EXPECT_TRUE(control<QPushButton>(window, "saveAndCloseButton")->isVisible());
    EXPECT_EQ(control<QPushButton>(window, "cancelButton")->text(), QStringLiteral("Cancel"));
}

TEST_F(InfoWindowTest, SaveAndCloseClosesOnlyOnceTheChangesAreWritten) {
    // Occupies the name in the same folder, so that the first rename below has to fail.
    file("taken");
    const Path item = pathOf(file("item"));
    InfoWindow* window = open({item});
    ASSERT_NE(window, nullptr);

    window->core()->send(FieldUpdated(EditableField::name, QStringLiteral("taken")));
    control<QPushButton>(window, "saveAndCloseButton")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.reactor->currentState().activeWindows.size(), 1u) << "a failed rename keeps the window open";
    EXPECT_TRUE(control<QLabel>(window, "applyFailureLabel")->isVisible());

    // The failed edit is still pending; a new value for the same field takes its place and can be
    // saved.
    window->core()->send(FieldUpdated(EditableField::name, QStringLiteral("free")));
    control<QPushButton>(window, "saveAndCloseButton")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("free")));
}

TEST_F(InfoWindowTest, FollowsRenamesAnnouncedElsewhereUntilItCloses) {
    const Path item = pathOf(file("item"));
    const Path renamed = pathOf(QDir(folder).filePath("renamed"));
    const Path again = pathOf(QDir(folder).filePath("again"));
    InfoWindow* window = open({item});
    ASSERT_NE(window, nullptr);
    // Held apart from the window, because the state is read again after the window has closed.
    const auto core = window->core();

    delegate.reactor->send(ApplicationEvents::itemsRenamed({{item, renamed}}));
    EXPECT_EQ(core->currentState().paths, std::vector<Path>{renamed});

    control<QPushButton>(window, "cancelButton")->click();
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
    // The path still held is the source of this rename, so a window that went on listening would
    // change it.
    delegate.reactor->send(ApplicationEvents::itemsRenamed({{renamed, again}}));
    EXPECT_EQ(core->currentState().paths, std::vector<Path>{renamed});
}

TEST_F(InfoWindowTest, ClosesOnceEveryShownItemWentToTheTrash) {
    const Path first = pathOf(file("first"));
    const Path second = pathOf(file("second"));
    InfoWindow* window = open({first, second});
    ASSERT_NE(window, nullptr);
    // QPointer turns null when the widget is deleted, so the last check accepts a window that is
    // gone as well as one that is hidden.
    QPointer<QWidget> shown = window->window();

    window->core()->send(ItemsTrashed({first}, std::nullopt));
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.reactor->currentState().activeWindows.size(), 1u);
    EXPECT_EQ(window->core()->currentState().paths, std::vector<Path>{second});

    window->core()->send(ItemsTrashed({second}, std::nullopt));
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
}

TEST_F(InfoWindowTest, MovingTheOnlyItemToTheTrashFromTheToolbarClosesTheWindow) {
    const QString location = file("doomed");
    InfoWindow* window = open({pathOf(location)});
    ASSERT_NE(window, nullptr);
    QAction* trash = toolbarItem(window, "trashItem");
    ASSERT_NE(trash, nullptr);

    trash->trigger();
    // The move finishes at its own pace, so events are processed in slices of up to 20 ms until
    // the window closes or 10 seconds have passed.
    QDeadlineTimer deadline(10000);
    while (!delegate.reactor->currentState().activeWindows.empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
    EXPECT_FALSE(QFileInfo::exists(location));
}

TEST_F(InfoWindowTest, AMoveToTheTrashThatFailsSaysWhyAndKeepsTheWindowOnTheItem) {
    const QString location = file("stuck");
    const QByteArray quoted = "'" + QFile::encodeName(location) + "'";
    // An immutable file cannot be moved, which forces the failure. The command itself fails where
    // the file system has no such flag or the user lacks the right to set it, and the test is then
    // skipped.
    if (std::system(("chattr +i " + quoted + " 2>/dev/null").constData()) != 0) {
        GTEST_SKIP() << "the file system cannot make a file immutable";
    }
    InfoWindow* window = open({pathOf(location)});
    ASSERT_NE(window, nullptr);
    QAction* trash = toolbarItem(window, "trashItem");
    ASSERT_NE(trash, nullptr);

    // Set up before the trigger, so that it is ready when the alert opens.
    AlertAnswerer answerer(QStringLiteral("OK"));
    trash->trigger();
    const bool answered = answerer.waitUntilAnswered(10000);
    // The flag is taken off before ASSERT_TRUE can end the test; otherwise the file would stay
    // immutable and could not be deleted with its folder.
    EXPECT_EQ(std::system(("chattr -i " + quoted).constData()), 0);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answerer.seen().text, QStringLiteral("\u201Cstuck\u201D could not be moved to the Trash."));
    EXPECT_FALSE(answerer.seen().informativeText.isEmpty());
    EXPECT_EQ(answerer.seen().icon, QMessageBox::Warning);
    EXPECT_TRUE(QFileInfo::exists(location));
    EXPECT_EQ(window->core()->currentState().paths, std::vector<Path>{pathOf(location)});
    EXPECT_EQ(delegate.reactor->currentState().activeWindows.size(), 1u);
}

} // namespace
} // namespace tarrowin::testing
