#pragma once

#include <QString>
#include <Qt>

#include <cstdint>

namespace tarrowin {

// The modifier flags of a key event as the original platform gives them: the device-independent modifiers in
// bits 16 to 23. On Linux command is Ctrl, option is Alt, control is Meta (Super) and shift is Shift; caps lock
// is the X lock state; numeric pad marks a key of the keypad; help and function never occur.
class EventModifierFlags {
public:
    static constexpr std::uint64_t capsLock = 1ULL << 16;
    static constexpr std::uint64_t shift = 1ULL << 17;
    static constexpr std::uint64_t control = 1ULL << 18;
    static constexpr std::uint64_t option = 1ULL << 19;
    static constexpr std::uint64_t command = 1ULL << 20;
    static constexpr std::uint64_t numericPad = 1ULL << 21;
    static constexpr std::uint64_t help = 1ULL << 22;
    static constexpr std::uint64_t function = 1ULL << 23;
    static constexpr std::uint64_t deviceIndependentMask = 0xffff0000ULL;

    constexpr EventModifierFlags() = default;
    constexpr explicit EventModifierFlags(std::uint64_t rawValue) : m_rawValue(rawValue) {}

    // The toolkit's modifiers, with caps lock when `capsLockOn`.
    static EventModifierFlags from(Qt::KeyboardModifiers modifiers, bool capsLockOn = false);

    constexpr std::uint64_t rawValue() const { return m_rawValue; }
    constexpr bool contains(std::uint64_t flags) const { return (m_rawValue & flags) == flags; }
    // Some flag of `other` is missing here.
    constexpr bool lacksSomeOf(EventModifierFlags other) const { return (other.m_rawValue & ~m_rawValue) != 0; }
    constexpr bool hasDeviceIndependentModifier() const { return (m_rawValue & deviceIndependentMask) != 0; }

    // Back to the toolkit's four modifiers (caps lock and the others have none).
    Qt::KeyboardModifiers toolkitModifiers() const;

    // "[.command,.shift]": the names of the set flags in the order command, control, shift, function, capsLock,
    // option, help; "[]" for none. For log lines.
    QString description() const;

    friend constexpr bool operator==(EventModifierFlags, EventModifierFlags) = default;

private:
    std::uint64_t m_rawValue = 0;
};

} // namespace tarrowin
