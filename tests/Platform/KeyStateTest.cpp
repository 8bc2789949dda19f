/*
 * Checks keyboard snapshots mostly without an X server: a key map is built by hand with one bit
 * per held X key, and a lookup function plays the part of the layout. The tests follow the path
 * from virtual key code to X key code, then to the layout's keysym, and from there to text and
 * modifiers. The last test goes through KeyState itself with DISPLAY removed, so it changes state
 * shared by the whole process and must put it back.
 */
#include "Platform/KeyState.h"
#include "Platform/KeyboardSnapshot.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>

using namespace tarrowin;

namespace {

// Packs the held keys into the 256-bit map X uses, eight keys to a byte with the lowest code in
// the lowest bit. Code 27 sets bit 27 % 8 = 3 of byte 27 / 8 = 3. Codes must lie between 0 and
// 255, or the index leaves the array.
KeyboardSnapshot holdingKeyCodes(const std::map<int, unsigned long>& keysymByKeyCode) {
    std::array<std::uint8_t, 32> keymap{};
    for (const auto& [keyCode, keysym] : keysymByKeyCode) {
        keymap[static_cast<std::size_t>(keyCode / 8)] |= static_cast<std::uint8_t>(1 << (keyCode % 8));
    }
    // The lookup keeps its own copy of the map, so the snapshot can outlive the argument. A code
    // that is not in the map gives 0, the keysym X reserves for "no symbol".
    return KeyboardSnapshot(keymap, [keysymByKeyCode](int keyCode) {
        const auto found = keysymByKeyCode.find(keyCode);
        return found == keysymByKeyCode.end() ? 0ul : found->second;
    });
}

} // namespace

TEST(KeyboardSnapshot, VirtualKeyCodesNameThePhysicalKeysOfAUsKeyboard) {
    // X key codes of the evdev rules every current X server uses.
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(0), 38);    // A
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(15), 27);   // R
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(34), 31);   // I
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(37), 46);   // L
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(49), 65);   // space
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(55), 37);   // command on the left Ctrl
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(126), 111); // up arrow
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(127), std::nullopt);
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(128), std::nullopt);
    EXPECT_EQ(KeyboardSnapshot::xKeyCode(-1), std::nullopt);

    std::map<int, int> seen;
    for (int code = 0; code < KeyboardSnapshot::virtualKeyCount; ++code) {
        if (const auto keyCode = KeyboardSnapshot::xKeyCode(code)) {
            // A second virtual key with the same X key makes emplace fail and leaves the first
            // entry in place, so the message can name both.
            EXPECT_TRUE(seen.emplace(*keyCode, code).second)
                << "virtual keys " << seen[*keyCode] << " and " << code << " share X key " << *keyCode;
        }
    }
}

TEST(KeyboardSnapshot, HeldKeysGiveTheirLayoutsCharactersAndModifiers) {
    // The layout puts "é" where a US keyboard has R; Shift and Ctrl are held too.
    const auto snapshot = holdingKeyCodes({{27, XK_eacute}, {46, XK_l}, {50, XK_Shift_L}, {37, XK_Control_L}});
    EXPECT_TRUE(snapshot.isReadable());
    // Virtual key 15 leads to X key 27, the bit set above. The position comes from the US
    // keyboard, but the character comes from the layout, hence "é" and not "r".
    EXPECT_TRUE(snapshot.isKeyDown(15));
    EXPECT_TRUE(snapshot.isKeyDown(37));
    EXPECT_FALSE(snapshot.isKeyDown(0));
    EXPECT_EQ(snapshot.characters(15), QStringLiteral("é"));
    EXPECT_EQ(snapshot.characters(37), QStringLiteral("l"));
    EXPECT_EQ(snapshot.characters(56), std::nullopt) << "a modifier key gives no characters";
    EXPECT_EQ(snapshot.modifiers(), Qt::ShiftModifier | Qt::ControlModifier);
}

TEST(KeyboardSnapshot, KeysymsGiveTextOnlyForKeysThatType) {
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(XK_a), QStringLiteral("a"));
    // Keysyms of this form carry a Unicode code point on top of 0x1000000: 0x10020ac leaves
    // 0x20ac, the euro sign.
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(0x10020ac), QStringLiteral("€"));
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(XK_Return), QStringLiteral("\r"));
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(XK_KP_7), QStringLiteral("7"));
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(XK_F1), std::nullopt);
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(XK_Shift_L), std::nullopt);
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(XK_dead_acute), std::nullopt);
    EXPECT_EQ(KeyboardSnapshot::charactersOfKeysym(0), std::nullopt);
}

TEST(KeyboardSnapshot, AnUnreadableKeyboardHoldsNoKeyAndSaysWhy) {
    const KeyboardSnapshot snapshot(QStringLiteral("Wayland does not let an application read the keys held down"));
    EXPECT_FALSE(snapshot.isReadable());
    EXPECT_FALSE(snapshot.unreadableReason().isEmpty());
    for (int code = 0; code < KeyboardSnapshot::virtualKeyCount; ++code) {
        EXPECT_FALSE(snapshot.isKeyDown(code));
    }
    EXPECT_EQ(snapshot.modifiers(), Qt::NoModifier);
}

TEST(KeyState, WithoutADisplayNoKeyIsHeldAndTheReasonSaysSo) {
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const KeyboardSnapshot snapshot = KeyState::current();
    // A null value means DISPLAY was not set before, so it stays unset. The snapshot is already
    // taken by now, and restoring before the checks keeps later tests unaffected.
    if (!display.isNull()) {
        qputenv("DISPLAY", display);
    }
    EXPECT_FALSE(snapshot.isReadable());
    EXPECT_TRUE(snapshot.unreadableReason().contains(QStringLiteral("display")))
        << snapshot.unreadableReason().toStdString();
    EXPECT_FALSE(snapshot.isKeyDown(15));
}
