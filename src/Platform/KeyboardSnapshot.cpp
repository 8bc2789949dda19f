#include "Platform/KeyboardSnapshot.h"

#include <X11/keysym.h>

namespace tarrowin {

namespace {

// Linux input key codes (X key code minus 8) at the positions of the virtual key codes 0 to 127; -1 where the
// position has no key on a PC keyboard. Command sits on Ctrl, Option on Alt and Control on the Meta (Super) key.
constexpr std::array<int, KeyboardSnapshot::virtualKeyCount> inputKeyCodes{
    30,  31,  32,  33,  35,  34,  44,  45,
    46,  47,  86,  48,  16,  17,  18,  19, // 0-15: A S D F H G Z X C V § B Q W E R
    21,  20,  2,   3,   4,   5,   7,   6,
    13,  10,  8,   12,  9,   11,  27,  24, // 16-31: Y T 1 2 3 4 6 5 = 9 7 - 8 0 ] O
    22,  26,  23,  25,  28,  38,  36,  40,
    37,  39,  43,  51,  53,  49,  50,  52, // 32-47: U [ I P ⏎ L J ' K ; \ , / N M .
    15,  57,  41,  14,  -1,  1,   97,  29,
    42,  58,  56,  125, 54,  100, 126, -1, // 48-63: tab space ` ⌫ - esc ⌘r ⌘ ⇧ caps ⌥ ⌃ ⇧r ⌥r ⌃r fn
    187, 83,  -1,  55,  -1,  78,  -1,  69,
    115, 114, 113, 98,  96,  -1,  74,  188, // 64-79: F17 kp. - kp* - kp+ - clear vol+ vol- mute kp/ kp⏎ - kp- F18
    189, 117, 82,  79,  80,  81,  75,  76,
    77,  71,  190, 72,  73,  124, 89,  95, // 80-95: F19 kp= kp0-7 F20 kp8 kp9 ¥ _ kp,
    63,  64,  65,  61,  66,  67,  94,  87,
    93,  183, 186, 184, -1,  68,  127, 88, // 96-111: F5 F6 F7 F3 F8 F9 eisu F11 kana F13 F16 F14 - F10 menu F12
    -1,  185, 110, 102, 104, 111, 62,  107,
    60,  109, 59,  105, 106, 108, 103, -1, // 112-127: - F15 help home pgup del F4 end F2 pgdn F1 ← → ↓ ↑ -
};

constexpr int xKeyCodeOffset = 8;

bool isBitSet(const std::array<std::uint8_t, 32>& keymap, int keyCode) {
    if (keyCode < 0 || keyCode >= 256) {
        return false;
    }
    return (keymap[static_cast<std::size_t>(keyCode / 8)] >> (keyCode % 8)) & 1;
}

Qt::KeyboardModifiers modifierOfKeysym(unsigned long keysym) {
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
        return Qt::ShiftModifier;
    case XK_Control_L:
    case XK_Control_R:
        return Qt::ControlModifier;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return Qt::AltModifier;
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

std::optional<int> KeyboardSnapshot::xKeyCode(int virtualKeyCode) {
    if (virtualKeyCode < 0 || virtualKeyCode >= virtualKeyCount) {
        return std::nullopt;
    }
    const int inputCode = inputKeyCodes[static_cast<std::size_t>(virtualKeyCode)];
    if (inputCode < 0) {
        return std::nullopt;
    }
    return inputCode + xKeyCodeOffset;
}

KeyboardSnapshot::KeyboardSnapshot(QString reason) : m_reason(std::move(reason)) {}

KeyboardSnapshot::KeyboardSnapshot(const std::array<std::uint8_t, 32>& keymap, const KeysymLookup& keysymOf) {
    for (int keyCode = 0; keyCode < 256; ++keyCode) {
        if (isBitSet(keymap, keyCode)) {
            m_modifiers |= modifierOfKeysym(keysymOf(keyCode));
        }
    }
    for (int code = 0; code < virtualKeyCount; ++code) {
        const auto keyCode = xKeyCode(code);
        const auto index = static_cast<std::size_t>(code);
        if (keyCode && isBitSet(keymap, *keyCode)) {
            m_down[index] = true;
            m_keysyms[index] = keysymOf(*keyCode);
        }
    }
}

bool KeyboardSnapshot::isKeyDown(int virtualKeyCode) const {
    return virtualKeyCode >= 0 && virtualKeyCode < virtualKeyCount && m_down[static_cast<std::size_t>(virtualKeyCode)];
}

std::optional<QString> KeyboardSnapshot::characters(int virtualKeyCode) const {
    if (!isKeyDown(virtualKeyCode)) {
        return std::nullopt;
    }
    return charactersOfKeysym(m_keysyms[static_cast<std::size_t>(virtualKeyCode)]);
}

std::optional<QString> KeyboardSnapshot::charactersOfKeysym(unsigned long keysym) {
    // Latin-1 keysyms are their own code points; Unicode keysyms carry the code point in their low bits.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        return QString(QChar(static_cast<char16_t>(keysym)));
    }
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        const char32_t codePoint = static_cast<char32_t>(keysym - 0x01000000);
        return QString::fromUcs4(&codePoint, 1);
    }
    switch (keysym) {
    case XK_Return:
        return QStringLiteral("\r");
    case XK_Tab:
        return QStringLiteral("\t");
    case XK_BackSpace:
        return QString(QChar(0x7f));
    case XK_Escape:
        return QString(QChar(0x1b));
    case XK_KP_Enter:
        return QString(QChar(0x03));
    case XK_KP_Decimal:
        return QStringLiteral(".");
    case XK_KP_Multiply:
        return QStringLiteral("*");
    case XK_KP_Add:
        return QStringLiteral("+");
    case XK_KP_Subtract:
        return QStringLiteral("-");
    case XK_KP_Divide:
        return QStringLiteral("/");
    case XK_KP_Equal:
        return QStringLiteral("=");
    default:
        break;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
        return QString(QChar(static_cast<char16_t>(u'0' + (keysym - XK_KP_0))));
    }
    return std::nullopt;
}

} // namespace tarrowin
