/*
 * Takes one reading of the keyboard over an X connection that is opened and closed within the
 * call. Where that cannot be done, an early return gives a snapshot holding the reason instead.
 */
#include "Platform/KeyState.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace tarrowin {

KeyboardSnapshot KeyState::current() {
    const QString platform = QGuiApplication::platformName();
    // Tested before DISPLAY, which is often set under Wayland too, for XWayland.
    if (platform.startsWith(QStringLiteral("wayland"))) {
        return KeyboardSnapshot(QStringLiteral("Wayland does not let an application read the keys held down"));
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return KeyboardSnapshot(QStringLiteral("there is no X display to read the keys held down from"));
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return KeyboardSnapshot(QStringLiteral("the X display could not be opened to read the keys held down"));
    }
    char keys[32] = {};
    XQueryKeymap(display, keys);
    std::array<std::uint8_t, 32> keymap{};
    for (std::size_t index = 0; index < keymap.size(); ++index) {
        keymap[index] = static_cast<std::uint8_t>(keys[index]);
    }
    // The constructor calls the lookup while it runs and does not store it, so the display must
    // stay open until here and can be closed right after.
    KeyboardSnapshot snapshot(keymap, [display](int keyCode) -> unsigned long {
        return XkbKeycodeToKeysym(display, static_cast<KeyCode>(keyCode), 0, 0);
    });
    XCloseDisplay(display);
    return snapshot;
}

} // namespace tarrowin
