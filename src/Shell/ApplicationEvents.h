#pragma once

#include "Components/Event.h"
#include "Utilities/Path.h"

#include <memory>
#include <unordered_map>

namespace tarrowin {

class WindowController;

// Old path to new path, for renames and moves that took place.
using PathRenames = std::unordered_map<Path, Path>;

// The events every window shares with the application-wide store.
namespace ApplicationEvents {

// The controller's window has loaded; the store keeps the controller alive from now on.
struct WindowOpened : Event {
    std::shared_ptr<WindowController> controller;
    explicit WindowOpened(std::shared_ptr<WindowController> opened) : controller(std::move(opened)) {}
};

// The controller's window is closing, or the sheet or dialog it runs has ended.
struct WindowClosed : Event {
    const WindowController* controller;
    explicit WindowClosed(const WindowController* closed) : controller(closed) {}
};

// Renames that took place.
struct ItemsRenamed : Event {
    PathRenames renames;
    explicit ItemsRenamed(PathRenames renamed) : renames(std::move(renamed)) {}
};

WindowOpened windowOpened(WindowController* controller);
WindowClosed windowClosed(const WindowController* controller);
ItemsRenamed itemsRenamed(PathRenames renames);

} // namespace ApplicationEvents

} // namespace tarrowin
