/*
 * Lets tests open info windows the way the application does and reach the controls inside them.
 * The Info command runs on the delegate's reactor, whose active windows are then searched for the
 * controllers. The info window service has to be registered before the command is run, and
 * teardown withdraws it once the windows are gone.
 */
#pragma once

#include "Shell/AppDelegate.h"
#include "Shell/GlobalCommands.h"
#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowFactory.h"
#include "InfoWindow/InfoWindowToolbarController.h"
#include "InfoWindowFixture.h"
#include "Platform/KeyboardSnapshot.h"
#include "Shell/WindowServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QToolBar>

#include <vector>

namespace tarrowin::testing {

// Info windows opened through the shell's Info command, with an application delegate of their own.
class InfoWindowTest : public InfoWindowFixture {
protected:
    void SetUp() override {
        InfoWindowFixture::SetUp();
        InfoWindowFactory::registerService();
        // An empty snapshot replaces the real keyboard, so keys held down during a run cannot
        // change the outcome.
        delegate.setKeyboardReader([] { return KeyboardSnapshot(); });
    }

    void TearDown() override {
        for (const auto& controller : delegate.reactor->currentState().activeWindows) {
            // Edits left pending would keep the window open, asking about them.
            if (auto* info = qobject_cast<InfoWindow*>(controller.get())) {
                info->core()->send(StateReset());
            }
            controller->close();
        }
        // Deferred deletions wait for an event loop, which is not running here, so they are
        // carried out now, before the delegate goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowServices::registerInfoWindow(nullptr);
    }

    // Opens a window through the shell's Info command, and gives its controller once it is shown.
    InfoWindow* open(const std::vector<Path>& paths) {
        delegate.reactor->run(GlobalCommands::fileInfo(paths));
        const std::vector<InfoWindow*> windows = shownWindows();
        // Null unless exactly one info window is open, so a test that opens a second one has to
        // use shownWindows().
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    std::vector<InfoWindow*> shownWindows() const {
        // Pending events run first, so windows still on their way are counted. The pointers stay
        // owned by the reactor's state.
        QCoreApplication::processEvents();
        std::vector<InfoWindow*> windows;
        for (const auto& controller : delegate.reactor->currentState().activeWindows) {
            if (auto* window = qobject_cast<InfoWindow*>(controller.get())) {
                windows.push_back(window);
            }
        }
        return windows;
    }

    // Searches the whole widget tree by object name. A missing control fails the test but still
    // comes back as null.
    template <class Control> static Control* control(InfoWindow* window, const char* name) {
        auto* found = window->window()->findChild<Control*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Looks only at actions placed on the toolbar and gives null without a failure, so a test can
    // also check that an item is absent.
    static QAction* toolbarItem(InfoWindow* window, const char* name) {
        for (QAction* action : window->toolbar()->toolbar()->actions()) {
            if (action->objectName() == QLatin1String(name)) {
                return action;
            }
        }
        return nullptr;
    }

    AppDelegate delegate;
};

} // namespace tarrowin::testing
