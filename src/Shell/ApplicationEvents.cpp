/*
 * Builds the shared events from plain arguments; windowOpened alone turns the raw controller into
 * a shared handle, and a null controller gives a null handle.
 */
#include "Shell/ApplicationEvents.h"

#include "Shell/WindowController.h"

namespace tarrowin::ApplicationEvents {

WindowOpened windowOpened(WindowController* controller) {
    return WindowOpened(controller ? controller->sharedHandle() : nullptr);
}

WindowClosed windowClosed(const WindowController* controller) { return WindowClosed(controller); }

ItemsRenamed itemsRenamed(PathRenames renames) { return ItemsRenamed(std::move(renames)); }

} // namespace tarrowin::ApplicationEvents
