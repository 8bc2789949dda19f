#pragma once

#include "Platform/EventModifierFlags.h"

#include <QString>

class QKeyEvent;

namespace tarrowin {

// Reads a key event the way the original platform's key events read: the characters ignoring modifiers and the
// modifier flags.
class KeyEvents {
public:
    // A modifier key's own press or release (Shift, Ctrl, Alt, Meta, Super, Hyper, caps lock, AltGr): the platform
    // reports these as a change of the modifier flags, not as a key press.
    static bool isModifierKey(const QKeyEvent& event);

    // The modifiers held once the event has happened: a modifier key's press counts itself, its release no
    // longer does (X reports the state before the event).
    static EventModifierFlags modifierFlags(const QKeyEvent& event);

    // What the key gives without modifiers, from the same key map the drop launch reads the held keys from
    // (X11: the key code's first keysym); without an X display, from the toolkit's key. Empty for keys that give
    // no character (arrows, function keys).
    static QString charactersIgnoringModifiers(const QKeyEvent& event);
};

} // namespace tarrowin
