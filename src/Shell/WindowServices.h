#pragma once

#include "Shell/ApplicationEvents.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tarrowin {

class Path;
class RenamingStrategy;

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

// The end codes of sheets (window-modal QDialog::open()), as the windows end them and their completions get them.
namespace ModalResponse {
inline constexpr int continueResponse = -1002;
inline constexpr int abort = -1001;
inline constexpr int cancel = 0;
inline constexpr int OK = 1;
} // namespace ModalResponse

// Called once on the main thread with the code the sheet ended with, then dropped, so that what it holds (the
// dialog among it) goes with it.
using SheetCompletion = std::function<void(int response)>;

class RenameDialogHandle : public WindowHandle {
public:
    // Begins the dialog as a sheet on `parent`: Rename ends it with ModalResponse::continueResponse, Cancel with
    // ModalResponse::cancel. Main thread.
    virtual void beginSheet(QWidget* parent, SheetCompletion completion) = 0;
    // show(): the dialog on its own, without a parent; it then runs the confirmation and renames by itself.
    // The strategy of the rule the dialog holds now; null when its state gives none (it may be valid still, with
    // a maximum length below 8).
    virtual std::shared_ptr<const RenamingStrategy> strategy() const = 0;
};

class RenameConfirmationHandle {
public:
    virtual ~RenameConfirmationHandle() = default;
    // Begins the item-by-item confirmation as a sheet on `parent`; it ends with ModalResponse::OK when every item
    // was dealt with (at once for an empty list) and ModalResponse::abort after Abort. Main thread.
    virtual void beginSheet(QWidget* parent, SheetCompletion completion) = 0;
    // Each item renamed so far, from its old path to its new one; complete once the sheet has ended.
    virtual PathRenames results() const = 0;
};

// A handle keeps its dialog alive as long as the handle lives.
class RenameWindowService {
public:
    virtual ~RenameWindowService() = default;
    // A new rename dialog for the items, in their order, not shown yet. Main thread.
    virtual std::unique_ptr<RenameDialogHandle> makeRenameDialog(const std::vector<Path>& items) = 0;
    // A new confirmation that renames the items with the strategy, not shown yet; the list may be empty.
    // Main thread.
    virtual std::unique_ptr<RenameConfirmationHandle>
    makeRenameConfirmation(const std::vector<Path>& items, std::shared_ptr<const RenamingStrategy> strategy) = 0;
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
    static void registerRenameWindow(std::shared_ptr<RenameWindowService> service);

    static std::shared_ptr<InfoWindowService> infoWindow();
    static std::shared_ptr<ListWindowService> listWindow();
    static std::shared_ptr<FindWindowService> findWindow();
    static std::shared_ptr<PreferencesWindowService> preferencesWindow();
    static std::shared_ptr<RenameWindowService> renameWindow();
};

} // namespace tarrowin
