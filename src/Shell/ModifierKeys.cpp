/*
 * Maps Qt's modifier flags to the class's own bits and walks a set in a fixed order, remembering
 * the members already yielded.
 */
#include "Shell/ModifierKeys.h"

#include <array>

namespace tarrowin {

namespace {
constexpr std::array<ModifierKeys, 4> iterationOrder{ModifierKeys{2}, ModifierKeys{8}, ModifierKeys{1},
                                                     ModifierKeys{4}};
} // namespace

ModifierKeys ModifierKeys::from(Qt::KeyboardModifiers flags) {
    ModifierKeys keys;
    if (flags.testFlag(Qt::ControlModifier)) {
        keys.insert(command);
    }
    if (flags.testFlag(Qt::AltModifier)) {
        keys.insert(option);
    }
    if (flags.testFlag(Qt::MetaModifier)) {
        keys.insert(control);
    }
    if (flags.testFlag(Qt::ShiftModifier)) {
        keys.insert(shift);
    }
    return keys;
}

// Advancing at once puts the first member in place before any dereference; an empty set is
// finished immediately and equals end().
ModifierKeys::Iterator::Iterator(ModifierKeys value, ModifierKeys alreadySeenValues)
    : m_value(value), m_alreadySeenValues(alreadySeenValues) {
    advance();
}

ModifierKeys::Iterator& ModifierKeys::Iterator::operator++() {
    advance();
    return *this;
}

// For 5 (command and shift) the steps yield 1, then 4, then finish.
void ModifierKeys::Iterator::advance() {
    for (const auto member : iterationOrder) {
        if (m_value.contains(member) && !m_alreadySeenValues.contains(member)) {
            m_alreadySeenValues.insert(member);
            m_current = member;
            return;
        }
    }
    // The same final state as end(), whatever set was walked; equality compares only these two
    // fields.
    m_current = none;
    m_done = true;
}

ModifierKeys::Iterator ModifierKeys::begin() const { return Iterator(*this, none); }

ModifierKeys::Iterator ModifierKeys::end() const { return Iterator(none, none); }

} // namespace tarrowin
