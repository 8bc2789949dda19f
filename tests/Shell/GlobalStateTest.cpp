/*
 * Tests how the global state holds window controllers: an opened event adds a controller to
 * activeWindows, a closed event takes it out, and the object itself is deleted later by a
 * deferred-delete event on the GUI thread. GlobalStateTest sends the events to a bare store, while
 * WindowLifetimeTest shows and closes windows and reads the state from the AppDelegate's reactor.
 * Both record usage reports, since opening a window sends one. The controllers are made with a
 * bare new and mostly closed at the end, because closing is what hands them over for deletion.
 */
#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "Shell/GlobalState.h"
#include "Shell/ItemsMoved.h"
#include "Shell/ItemsTrashed.h"
#include "Shell/RecordingReporter.h"
#include "Shell/TestWindowControllers.h"
#include "Utilities/FileSystems.h"
#include "Shell/WindowEvents.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

#include <thread>

using namespace tarrowin;
using namespace tarrowin::testing;

namespace {

// Delivers pending deleteLater calls for all objects of the current thread. A plain processEvents
// would leave them waiting, so a test can look at a controller both before and after its deletion.
void deleteReleasedControllers() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

Path pathOf(const char* text) { return Path(FileSystems::defaultSystem(), FileUrl::fromPath(QString::fromUtf8(text))); }

class UsageRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { reporter = RecordingReporter::install(); }
    void TearDown() override {
        Reporting::resetForTesting();
        // Controllers closed at the end of a test are still waiting to be deleted, so this is done
        // here and not left to a later test.
        deleteReleasedControllers();
    }

    std::shared_ptr<RecordingReporter> reporter;
};

class GlobalStateTest : public UsageRecordingTest {
protected:
    std::shared_ptr<StateStore<GlobalState>> store = StateStore<GlobalState>::create({});
};

} // namespace

TEST_F(GlobalStateTest, EveryOpenedSendsAUsageEventButKeepsTheControllerOnce) {
    auto* controller = new ListLikeWindow();
    // Sends the same controller twice on purpose: each event is reported, but the state must hold
    // the controller once, or one closed event would not be enough to release it.
    store->send(ApplicationEvents::windowOpened(controller));
    store->send(ApplicationEvents::windowOpened(controller));

    const auto state = store->currentState();
    ASSERT_EQ(state.activeWindows.size(), 1u);
    EXPECT_EQ(state.activeWindows.front().get(), controller);
    EXPECT_FALSE(state.registered);
    const auto events = reporter->events();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& [name, properties] : events) {
        EXPECT_EQ(name, QStringLiteral("Window Opened"));
        EXPECT_EQ(properties, (ReportingProperties{{QStringLiteral("controller"), QStringLiteral("ListLikeWindow")}}));
    }
    store->send(ApplicationEvents::windowClosed(controller));
}

TEST_F(GlobalStateTest, EventsOtherThanOpenedAndClosedLeaveTheStateAsItWas) {
    auto* controller = new ListLikeWindow();
    store->send(ApplicationEvents::windowOpened(controller));
    std::vector<const Event*> seen;
    // Stores addresses only. The events are temporaries that end with their send call, so the
    // entries may be counted but not read.
    const auto detach = store->attach([&seen](const Event& event, const GlobalState&) { seen.push_back(&event); });

    // Was never opened and lives on the stack, so its closed event must neither remove the real
    // controller nor lead to a deletion.
    OtherWindow stranger;
    store->send(ApplicationEvents::windowClosed(&stranger));
    store->send(ApplicationEvents::itemsRenamed(PathRenames{{pathOf("/tmp/a"), pathOf("/tmp/b")}}));
    store->send(ItemsMoved(PathRenames{{pathOf("/tmp/c"), pathOf("/tmp/d")}}));
    store->send(ItemsTrashed({pathOf("/tmp/e")}, std::nullopt));
    store->send(WindowEvents::Loaded());

    const auto state = store->currentState();
    EXPECT_EQ(state.activeWindows.size(), 1u);
    EXPECT_TRUE(state.contains(controller));
    EXPECT_FALSE(state.registered);
    // The five are the stranger's closing, the rename, the move, the trashing and Loaded; the
    // opening came before the callback was attached.
    EXPECT_EQ(seen.size(), 5u) << "a middleware sees every event, renames included";
    // The callback refers to the local vector, so it is removed before the last event is sent.
    detach();
    store->send(ApplicationEvents::windowClosed(controller));
}

TEST_F(GlobalStateTest, AClosedControllerIsDeletedLaterOnTheGuiThreadEvenWhenClosedFromAnother) {
    // QPointer becomes null when the object is destroyed, which makes the moment of deletion
    // visible.
    QPointer<ListLikeWindow> controller = new ListLikeWindow();
    store->send(ApplicationEvents::windowOpened(controller.data()));
    // The member is static and may still hold the thread from an earlier test.
    ListLikeWindow::destroyedOnThread = nullptr;

    // The other thread gets a plain pointer, used as an identity, and leaves the QPointer to this
    // thread.
    const WindowController* identity = controller.data();
    std::thread closer([this, identity] { store->send(ApplicationEvents::windowClosed(identity)); });
    closer.join();

    EXPECT_TRUE(store->currentState().activeWindows.empty());
    ASSERT_FALSE(controller.isNull()) << "released, but deleted only when the GUI thread gets to it";
    deleteReleasedControllers();
    EXPECT_TRUE(controller.isNull());
    EXPECT_EQ(ListLikeWindow::destroyedOnThread, QCoreApplication::instance()->thread());
}

TEST_F(GlobalStateTest, ContainsTypeCountsOnlyTheExactType) {
    auto* subclass = new ListLikeSubclassWindow();
    store->send(ApplicationEvents::windowOpened(subclass));
    // An object of the subclass is also a ListLikeWindow, so a dynamic_cast would count it; the
    // comparison has to be on the exact type.
    EXPECT_FALSE(store->currentState().containsType<ListLikeWindow>());
    EXPECT_TRUE(store->currentState().containsType<ListLikeSubclassWindow>());
    store->send(ApplicationEvents::windowClosed(subclass));
}

namespace {

class WindowLifetimeTest : public UsageRecordingTest {
protected:
    // Being a member, it is destroyed after TearDown, so it still exists while the deferred
    // deletions are delivered there.
    AppDelegate delegate;
};

} // namespace

TEST_F(WindowLifetimeTest, AControllerLeavesTheStateHoweverItsWindowCloses) {
    const std::vector<std::pair<const char*, std::function<void(WindowController&)>>> closings{
        {"closed in code", [](WindowController& controller) { controller.close(); }},
        {"closed by its window", [](WindowController& controller) { controller.window()->close(); }},
        {"hidden", [](WindowController& controller) { controller.window()->hide(); }},
        {"destroyed", [](WindowController& controller) { delete controller.window(); }},
    };
    for (const auto& [how, closing] : closings) {
        QPointer<ListLikeWindow> controller = new ListLikeWindow();
        controller->showWindow();
        ASSERT_TRUE(delegate.reactor->currentState().contains(controller.data())) << how;

        // The state must be up to date when this returns, but the object must still exist, since
        // the call may be running inside one of its own methods.
        closing(*controller);
        EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty()) << how;
        ASSERT_FALSE(controller.isNull()) << how << ": never deleted in the middle of its own call";
        // One way of closing can set off another, as closing a widget also hides it, so the notice
        // has to be guarded against coming twice.
        EXPECT_EQ(controller->closeNotices, 1) << how;
        deleteReleasedControllers();
        EXPECT_TRUE(controller.isNull()) << how;
    }
    // One report per round, for the opening; closing adds none.
    EXPECT_EQ(reporter->events().size(), closings.size());
}

TEST_F(WindowLifetimeTest, FrontControllerIsTheMostRecentlyActivatedOfExactlyThatType) {
    auto* back = new ListLikeWindow();
    auto* front = new ListLikeWindow();
    auto* other = new OtherWindow();
    auto* subclass = new ListLikeSubclassWindow();
    QMainWindow plain;
    // Four controllers exist by now, but none has been shown, so there is no front one to find.
    EXPECT_EQ(delegate.frontController<ListLikeWindow>(), nullptr);

    // Shown in the reverse of what the names say, so back is the more recent of the two at first.
    // The windows shown after it are of other types or have no controller and must be passed over.
    front->showWindow();
    back->showWindow();
    subclass->showWindow();
    other->showWindow();
    plain.show();
    EXPECT_EQ(delegate.frontController<ListLikeWindow>(), back);

    front->showWindow();
    // Puts a window without a controller in front, then lets the activation events arrive, so the
    // search has to look behind it.
    plain.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.frontController<ListLikeWindow>(), front);
    EXPECT_EQ(delegate.frontController<OtherWindow>(), other);
    EXPECT_EQ(delegate.frontController<ListLikeSubclassWindow>(), subclass);

    for (WindowController* controller : std::initializer_list<WindowController*>{back, front, other, subclass}) {
        controller->close();
    }
    EXPECT_EQ(delegate.frontController<ListLikeWindow>(), nullptr);
}

TEST_F(WindowLifetimeTest, AControllerDeletedWhileHeldLeavesTheStoreAtOnce) {
    auto* controller = new ListLikeWindow();
    controller->showWindow();
    ASSERT_TRUE(delegate.reactor->currentState().contains(controller));
    // Skips closing altogether: the state has to drop its entry while the destructor runs, or it
    // would keep a dangling pointer.
    delete controller;
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
    deleteReleasedControllers();
}
