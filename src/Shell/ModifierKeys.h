#pragma once

#include <Qt>

#include <initializer_list>
#include <iterator>

namespace tarrowin {

// A set of modifier keys as bits: command 1, option 2, shift 4, control 8. On Linux they follow the toolkit's
// convention: command is Ctrl, option is Alt, control is Meta, shift is Shift.
class ModifierKeys {
public:
    static const ModifierKeys command;
    static const ModifierKeys option;
    static const ModifierKeys shift;
    static const ModifierKeys control;
    static const ModifierKeys none;

    constexpr ModifierKeys() = default;
    constexpr explicit ModifierKeys(int rawValue) : m_rawValue(rawValue) {}
    constexpr ModifierKeys(std::initializer_list<ModifierKeys> members) {
        for (const auto member : members) {
            m_rawValue |= member.m_rawValue;
        }
    }

    // The four modifiers held in the toolkit's flags; every other flag is dropped.
    static ModifierKeys from(Qt::KeyboardModifiers flags);

    constexpr int rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool contains(ModifierKeys member) const { return (m_rawValue & member.m_rawValue) == member.m_rawValue; }
    constexpr bool isSubset(ModifierKeys other) const { return (m_rawValue & ~other.m_rawValue) == 0; }
    constexpr bool isSuperset(ModifierKeys other) const { return other.isSubset(*this); }
    constexpr bool isDisjoint(ModifierKeys other) const { return (m_rawValue & other.m_rawValue) == 0; }

    constexpr ModifierKeys united(ModifierKeys other) const { return ModifierKeys(m_rawValue | other.m_rawValue); }
    constexpr ModifierKeys intersected(ModifierKeys other) const { return ModifierKeys(m_rawValue & other.m_rawValue); }
    constexpr ModifierKeys symmetricDifference(ModifierKeys other) const {
        return ModifierKeys(m_rawValue ^ other.m_rawValue);
    }
    constexpr void insert(ModifierKeys member) { m_rawValue |= member.m_rawValue; }
    constexpr void remove(ModifierKeys member) { m_rawValue &= ~member.m_rawValue; }

    friend constexpr bool operator==(ModifierKeys, ModifierKeys) = default;

    class Iterator;
    Iterator begin() const;
    Iterator end() const;

private:
    int m_rawValue = 0;
};

// Yields the members one at a time as one-member sets, always option, control, command, shift; other bits are
// never yielded.
class ModifierKeys::Iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ModifierKeys;
    using difference_type = std::ptrdiff_t;

    Iterator(ModifierKeys value, ModifierKeys alreadySeenValues);
    ModifierKeys operator*() const { return m_current; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return m_current == other.m_current && m_done == other.m_done; }

private:
    void advance();

    ModifierKeys m_value;
    ModifierKeys m_alreadySeenValues;
    ModifierKeys m_current;
    bool m_done = false;
};

inline constexpr ModifierKeys ModifierKeys::command{1};
inline constexpr ModifierKeys ModifierKeys::option{2};
inline constexpr ModifierKeys ModifierKeys::shift{4};
inline constexpr ModifierKeys ModifierKeys::control{8};
inline constexpr ModifierKeys ModifierKeys::none{0};

} // namespace tarrowin
