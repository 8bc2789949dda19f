#pragma once

#include <memory>
#include <vector>

class QWidget;

namespace tarrowin {

class Path;

// The shell opens windows only through these services; the windows register their implementations at start-up.
// A handle is a thin reference to one window controller: dropping it leaves the window alone, which keeps itself
// alive by announcing itself to the application-wide store when its window has loaded.

class WindowHandle {
public:
    virtual ~WindowHandle() = default;
    // Shows the window (the controller's showWindow). Main thread.
    virtual void show() = 0;
};

class InfoWindowHandle : public WindowHandle {
public:
    // Sends Initialized with the paths to the window's own store; called once, before the window is shown.
    virtual void initialize(const std::vector<Path>& paths) = 0;
};

class ListWindowHandle : public WindowHandle {
public:
    // Sends ItemsAddedEvent with the items to the window's own store.
    virtual void addItems(const std::vector<Path>& items) = 0;
    // Runs SelectItemsToAdd at the window's own store.
    virtual void selectItemsToAdd() = 0;
    // Runs RemoveSelectedItems at the window's own store without trashing anything.
    virtual void removeSelectedItems() = 0;
};

class InfoWindowService {
public:
    virtual ~InfoWindowService() = default;
    // A new, independent Info window, not shown yet. Main thread.
    virtual std::unique_ptr<InfoWindowHandle> makeInfoWindow() = 0;
};

class ListWindowService {
public:
    virtual ~ListWindowService() = default;
    // A new, empty List window, not shown yet. Main thread.
    virtual std::unique_ptr<ListWindowHandle> makeListWindow() = 0;
    // The List window whose controller owns `window` (a subclass of the List window counts), or null when
    // `window` is null or belongs to another kind of controller. Main thread.
    virtual std::unique_ptr<ListWindowHandle> listWindowOf(QWidget* window) = 0;
};

class FindWindowService {
public:
    virtual ~FindWindowService() = default;
    // A new, independent Find window, not shown yet. Main thread.
    virtual std::unique_ptr<WindowHandle> makeFindWindow() = 0;
};

class PreferencesWindowService {
public:
    virtual ~PreferencesWindowService() = default;
    // A new Preferences window, not shown yet, already announced with windowOpened to the application-wide
    // store (it stays there until a successful save). Main thread.
    virtual std::unique_ptr<WindowHandle> makePreferencesWindow() = 0;
};

// Where the windows register their services. Until a service is registered its getter gives null and the commands
// that need it log that the window is not available. Registering null removes a service.
class WindowServices {
public:
    static void registerInfoWindow(std::shared_ptr<InfoWindowService> service);
    static void registerListWindow(std::shared_ptr<ListWindowService> service);
    static void registerFindWindow(std::shared_ptr<FindWindowService> service);
    static void registerPreferencesWindow(std::shared_ptr<PreferencesWindowService> service);

    static std::shared_ptr<InfoWindowService> infoWindow();
    static std::shared_ptr<ListWindowService> listWindow();
    static std::shared_ptr<FindWindowService> findWindow();
    static std::shared_ptr<PreferencesWindowService> preferencesWindow();
};

} // namespace tarrowin
