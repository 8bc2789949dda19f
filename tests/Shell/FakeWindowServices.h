/*
 * Replaces the application's windows in tests: four services registered with WindowServices hand
 * out handles that record calls in FakeWindow records. Constructing a FakeWindowServices registers
 * the services and destroying it registers null in their place, so it has to live as long as the
 * commands under test may ask for a window. Each make call appends a record to the matching public
 * vector and returns a handle sharing it, so a test can still read the record after the handle is
 * gone. The free functions at the end process the main thread's events, so that work queued there
 * is done before a test checks the records.
 */
#pragma once

#include "Utilities/Path.h"
#include "Shell/WindowServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <memory>
#include <vector>

namespace tarrowin::testing {

// Windows that only remember what was done to them, registered in the window services while they live.
struct FakeWindow {
    // Gets one entry per initialize call, holding the whole list passed: a call with three paths
    // gives one entry of three, and a call with an empty list still leaves an (empty) entry.
    std::vector<std::vector<Path>> initialized;
    std::vector<std::vector<Path>> added;
    // A handle, like the window it names, belongs to the main thread.
    bool addedOffTheMainThread = false;
    int shown = 0;
    int selectItemsToAddRuns = 0;
    int removeSelectedItemsRuns = 0;
};

class FakeWindowServices {
public:
    // Each service keeps a raw pointer to this object, so the registrations must end when it does.
    FakeWindowServices() {
        WindowServices::registerInfoWindow(std::make_shared<Info>(this));
        WindowServices::registerListWindow(std::make_shared<List>(this));
        WindowServices::registerFindWindow(std::make_shared<Find>(this));
        WindowServices::registerPreferencesWindow(std::make_shared<Preferences>(this));
    }
    ~FakeWindowServices() {
        WindowServices::registerInfoWindow(nullptr);
        WindowServices::registerListWindow(nullptr);
        WindowServices::registerFindWindow(nullptr);
        WindowServices::registerPreferencesWindow(nullptr);
    }
    // The services write to the object that registered them, so a copy would stay empty, and its
    // destructor would end the original's registrations early.
    FakeWindowServices(const FakeWindowServices&) = delete;
    FakeWindowServices& operator=(const FakeWindowServices&) = delete;

    // Records stand in the order the windows were made, so a test can match an index to the
    // command that ran.
    std::vector<std::shared_ptr<FakeWindow>> infoWindows;
    std::vector<std::shared_ptr<FakeWindow>> listWindows;
    std::vector<std::shared_ptr<FakeWindow>> findWindows;
    std::vector<std::shared_ptr<FakeWindow>> preferencesWindows;

    // A real top-level widget standing for an open List window, for the key-window tests.
    std::shared_ptr<FakeWindow> listWindowShownIn(QWidget* widget) {
        // The record goes only into m_listWidgets, so windowCount leaves it out. The widget is not
        // owned, and its pointer is only compared.
        auto window = std::make_shared<FakeWindow>();
        m_listWidgets.emplace_back(widget, window);
        return window;
    }

    size_t windowCount() const {
        return infoWindows.size() + listWindows.size() + findWindows.size() + preferencesWindows.size();
    }

private:
    template <class Base> class Handle : public Base {
    public:
        explicit Handle(std::shared_ptr<FakeWindow> window) : m_window(std::move(window)) {}
        void show() override { ++m_window->shown; }

    protected:
        std::shared_ptr<FakeWindow> m_window;
    };
    class InfoHandle : public Handle<InfoWindowHandle> {
    public:
        using Handle::Handle;
        void initialize(const std::vector<Path>& paths) override { m_window->initialized.push_back(paths); }
    };
    class ListHandle : public Handle<ListWindowHandle> {
    public:
        using Handle::Handle;
        void addItems(const std::vector<Path>& items) override {
            // The |= keeps the flag set once one call came from another thread, whatever later
            // calls do. It needs a living application object.
            m_window->addedOffTheMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            m_window->added.push_back(items);
        }
        void selectItemsToAdd() override { ++m_window->selectItemsToAddRuns; }
        void removeSelectedItems() override { ++m_window->removeSelectedItemsRuns; }
    };
    using PlainHandle = Handle<WindowHandle>;

    // Returns its own shared pointer, so a handle's record stays valid when the vector grows.
    static std::shared_ptr<FakeWindow> made(std::vector<std::shared_ptr<FakeWindow>>& windows) {
        windows.push_back(std::make_shared<FakeWindow>());
        return windows.back();
    }

    struct Info : InfoWindowService {
        explicit Info(FakeWindowServices* services) : owner(services) {}
        std::unique_ptr<InfoWindowHandle> makeInfoWindow() override {
            return std::make_unique<InfoHandle>(made(owner->infoWindows));
        }
        FakeWindowServices* owner;
    };
    struct List : ListWindowService {
        explicit List(FakeWindowServices* services) : owner(services) {}
        std::unique_ptr<ListWindowHandle> makeListWindow() override {
            return std::make_unique<ListHandle>(made(owner->listWindows));
        }
        std::unique_ptr<ListWindowHandle> listWindowOf(QWidget* window) override {
            for (const auto& [widget, fake] : owner->m_listWidgets) {
                // A null window matches nothing, even if a null widget was added. Handles for the
                // same widget share one record, so their calls add up.
                if (window && widget == window) {
                    return std::make_unique<ListHandle>(fake);
                }
            }
            return nullptr;
        }
        FakeWindowServices* owner;
    };
    struct Find : FindWindowService {
        explicit Find(FakeWindowServices* services) : owner(services) {}
        std::unique_ptr<WindowHandle> makeFindWindow() override {
            return std::make_unique<PlainHandle>(made(owner->findWindows));
        }
        FakeWindowServices* owner;
    };
    struct Preferences : PreferencesWindowService {
        explicit Preferences(FakeWindowServices* services) : owner(services) {}
        std::unique_ptr<WindowHandle> makePreferencesWindow() override {
            return std::make_unique<PlainHandle>(made(owner->preferencesWindows));
        }
        FakeWindowServices* owner;
    };

    std::vector<std::pair<QWidget*, std::shared_ptr<FakeWindow>>> m_listWidgets;
};

// Runs the main thread's queued work until the condition holds or the time is up.
template <class Condition> bool eventually(Condition condition, int milliseconds = 5000) {
    // The condition is tested before the clock, so one that already holds returns true without
    // processing any event. The time is checked between rounds only, so a slow event can overrun
    // the limit.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets queued main-thread work run for a moment, for checks that nothing happened.
inline void settle() {
    // Several rounds give an event that queues another its turn too. A round returns early when
    // nothing is pending, so this is no fixed wait; to wait for something that must happen, use
    // eventually.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace tarrowin::testing
