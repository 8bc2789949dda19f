/*
 * Gives each Find window test an open window, its store and a record of the events applied there.
 * SetUp clears the saved histories, opens the window and then attaches the recorder; the tests act
 * on widgets found by object name and compare the recorded events with the state. TearDown closes
 * the active windows and carries out their pending deletion before the delegate goes away.
 */
#pragma once

#include "Shell/AppDelegate.h"
#include "Components/Settings.h"
#include "FindWindow/FindWindow.h"
#include "FindWindow/FindWindowEvents.h"
#include "Helpers/LogCapture.h"
#include "Helpers/WaitFor.h"
#include "Shell/FakeWindowServices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarrowin::testing {

// A copy of every Find event a store applies, in order.
class EventRecorder {
public:
    // An event whose kind is missing from this list leaves no record, so a new kind must be added
    // here before count() or last() can see it. Call this once per recorder: m_detach holds a
    // single handle, and a second call would overwrite the first.
    void attachTo(const std::shared_ptr<FindWindowStore>& store) {
        m_detach = store->attach([this](const Event& event, const FindWindowState&) {
            keep<NameCriterionUpdated, ExtensionCriterionUpdated, VisibiltyCriterionUpdated, PackageCriterionUpdated,
                 PackageRequirementCriterionUpdated, FileKindCriterionUpdate, InvalidRegexPatternEntered,
                 SearchLocationUpdated, ResultActionUpdated, MaxResultsUpdated, SearchStarted, SearchResultsUpdated,
                 SearchTerminated, SearchCompleted>(event);
        });
    }
    // The attached listener captures this, so it must be gone before the recorder is.
    ~EventRecorder() {
        if (m_detach) {
            m_detach();
        }
    }
    EventRecorder() = default;
    // A copy would share the detach handle while the listener went on filling the first recorder.
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // The pointers are owned by events and stay valid until clear() or the recorder's end.
    template <class Kind> std::vector<const Kind*> all() const {
        std::vector<const Kind*> found;
        for (const auto& event : events) {
            if (const auto* known = eventAs<Kind>(*event)) {
                found.push_back(known);
            }
        }
        return found;
    }
    template <class Kind> size_t count() const { return all<Kind>().size(); }
    template <class Kind> const Kind* last() const {
        const auto found = all<Kind>();
        return found.empty() ? nullptr : found.back();
    }
    void clear() { events.clear(); }

    std::vector<std::shared_ptr<const Event>> events;

private:
    // The fold stops at the first kind that matches, so an event is stored at most once.
    template <class... Kinds> void keep(const Event& event) { (keepOne<Kinds>(event) || ...); }
    // The listener gets the event by reference, so a copy of its concrete type is kept, which
    // eventAs can recognise again later.
    template <class Kind> bool keepOne(const Event& event) {
        if (const auto* known = eventAs<Kind>(event)) {
            events.push_back(std::make_shared<const Kind>(*known));
            return true;
        }
        return false;
    }

    std::function<void()> m_detach;
};

// A Find window shown offscreen, with the shell's store and fake windows for the results.
class FindWindowFixture : public ::testing::Test {
protected:
    // The histories go before the window opens, so entries saved by an earlier test cannot show
    // up. The recorder is attached last and misses whatever opening the window sends.
    void SetUp() override {
        Settings().remove(QStringLiteral("find-name-history"));
        Settings().remove(QStringLiteral("find-extension-history"));
        controller = open();
        recorder.attachTo(controller->core());
    }

    void TearDown() override {
        for (const auto& open : delegate.reactor->currentState().activeWindows) {
            open->close();
        }
        // Objects given to deleteLater die when this event is delivered. No event loop runs here,
        // so it is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FindWindow* open() {
        auto* made = new FindWindow();
        made->showWindow();
        return made;
    }

    template <class Widget> Widget* child(const char* name, FindWindow* window = nullptr) {
        auto* found = (window ? window : controller)->window()->findChild<Widget*>(QString::fromLatin1(name));
        // A function that returns a value cannot use ASSERT, so a missing widget is reported as a
        // failure and null is still returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Clicks a checkbox on its box, as the user does (a wide box's middle may lie past its label).
    static void click(QAbstractButton* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Chooses an item of a pop-up as the user does.
    static void choose(QComboBox* popup, int index) {
        // Setting the index from code does not emit activated, which Qt keeps for choices by the
        // user, so it is emitted separately.
        popup->setCurrentIndex(index);
        emit popup->activated(index);
    }

    FindWindowState state() const { return controller->core()->currentState(); }

    // Members are destroyed in reverse order: the recorder goes first and detaches while the
    // delegate is still alive.
    AppDelegate delegate;
    FakeWindowServices windows;
    LogCapture log;
    FindWindow* controller = nullptr;
    EventRecorder recorder;
};

} // namespace tarrowin::testing
