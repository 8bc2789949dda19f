#pragma once

#include <QString>
#include <Qt>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tarrowin {

// The keys held down at one moment, asked by the original platform's virtual key codes 0 to 127 (the positions
// of a US keyboard: 0 is A, 15 is R, 55 is Command). On Linux each code stands for the physical key at that
// position, whatever the layout; its characters are the ones the current layout gives without modifiers.
class KeyboardSnapshot {
public:
    static constexpr int virtualKeyCount = 128;

    // The X key code of the key at a virtual key code's position, or absent for a code with no such key.
    static std::optional<int> xKeyCode(int virtualKeyCode);

    // The keysym an X key code gives without modifiers (0 for none).
    using KeysymLookup = std::function<unsigned long(int xKeyCode)>;

    // No key held; `reason` says why the keyboard could not be read, or is empty.
    explicit KeyboardSnapshot(QString reason = {});
    // From the 256-bit key map of X (bit k set: X key code k is down).
    KeyboardSnapshot(const std::array<std::uint8_t, 32>& keymap, const KeysymLookup& keysymOf);

    bool isReadable() const { return m_reason.isEmpty(); }
    const QString& unreadableReason() const { return m_reason; }

    bool isKeyDown(int virtualKeyCode) const;
    // The text the key gives without modifiers; absent for a key that gives none (modifiers, function keys).
    std::optional<QString> characters(int virtualKeyCode) const;
    // Modifiers held, in the toolkit's flags (Ctrl, Alt, Meta, Shift).
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    // The characters of a keysym, or absent.
    static std::optional<QString> charactersOfKeysym(unsigned long keysym);

private:
    std::array<bool, virtualKeyCount> m_down{};
    std::array<unsigned long, virtualKeyCount> m_keysyms{};
    Qt::KeyboardModifiers m_modifiers;
    QString m_reason;
};

} // namespace tarrowin
