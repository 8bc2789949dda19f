#pragma once

#include "Components/Event.h"

#include <memory>
#include <vector>

namespace tarrowin {

class WindowController;

// The state of the application-wide store: the open window controllers, which it keeps alive.
struct GlobalState {
    bool registered = false;
    // Unique by identity, in the order they were announced. Each entry is an owning handle.
    std::vector<std::shared_ptr<WindowController>> activeWindows;

    void react(const Event& event);

    bool contains(const WindowController* controller) const;
    // Whether a controller of exactly this type is open (a subclass does not count).
    template <class Controller> bool containsType() const;
    bool containsType(const std::type_info& type) const;
};

} // namespace tarrowin

#include "Shell/WindowController.h"

namespace tarrowin {

template <class Controller> bool GlobalState::containsType() const { return containsType(typeid(Controller)); }

} // namespace tarrowin
