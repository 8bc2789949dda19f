#pragma once

#include "Platform/KeyboardSnapshot.h"

namespace tarrowin {

// Reads the keys held down right now. Only X11 lets an application ask; under Wayland or without a display the
// snapshot holds no key and says why.
class KeyState {
public:
    static KeyboardSnapshot current();
};

} // namespace tarrowin
