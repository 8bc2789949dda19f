#pragma once

#include "Platform/KeyboardSnapshot.h"

#include <map>
#include <utility>
#include <vector>

namespace tarrowin::testing {

// A keyboard holding the keys at the given virtual key codes, each giving its keysym without modifiers.
inline KeyboardSnapshot holdingKeys(const std::vector<std::pair<int, unsigned long>>& keys) {
    std::array<std::uint8_t, 32> keymap{};
    std::map<int, unsigned long> byKeyCode;
    for (const auto& [virtualKey, keysym] : keys) {
        const int keyCode = *KeyboardSnapshot::xKeyCode(virtualKey);
        keymap[static_cast<std::size_t>(keyCode / 8)] |= static_cast<std::uint8_t>(1 << (keyCode % 8));
        byKeyCode[keyCode] = keysym;
    }
    return KeyboardSnapshot(keymap, [byKeyCode](int keyCode) {
        const auto found = byKeyCode.find(keyCode);
        return found == byKeyCode.end() ? 0ul : found->second;
    });
}

} // namespace tarrowin::testing
