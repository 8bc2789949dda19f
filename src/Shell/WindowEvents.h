#pragma once

#include "Components/Event.h"

namespace tarrowin::WindowEvents {

// A window sends this to its own store when its window has loaded.
struct Loaded : Event {
    friend bool operator==(const Loaded&, const Loaded&) { return true; }
};

} // namespace tarrowin::WindowEvents
