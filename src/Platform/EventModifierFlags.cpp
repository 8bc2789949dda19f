/*
 * Translates between Qt's keyboard modifiers and raw flag bits through one table used in both
 * directions, so the two can't disagree. Caps lock stays outside the table: it comes in as a
 * separate argument and is dropped on the way back.
 */
#include "Platform/EventModifierFlags.h"

#include <QStringList>

#include <array>
#include <utility>

namespace tarrowin {

namespace {

constexpr std::array<std::pair<std::uint64_t, Qt::KeyboardModifier>, 5> toolkitFlags{{
    {EventModifierFlags::command, Qt::ControlModifier},
    {EventModifierFlags::option, Qt::AltModifier},
    {EventModifierFlags::control, Qt::MetaModifier},
    {EventModifierFlags::shift, Qt::ShiftModifier},
    {EventModifierFlags::numericPad, Qt::KeypadModifier},
}};

} // namespace

EventModifierFlags EventModifierFlags::from(Qt::KeyboardModifiers modifiers, bool capsLockOn) {
    // Ctrl with Shift gives 0x100000 | 0x20000 = 0x120000, and 0x130000 when caps lock is on. Qt
    // modifiers without a table row are ignored.
    std::uint64_t raw = capsLockOn ? capsLock : 0;
    for (const auto& [flag, modifier] : toolkitFlags) {
        if (modifiers.testFlag(modifier)) {
            raw |= flag;
        }
    }
    return EventModifierFlags(raw);
}

Qt::KeyboardModifiers EventModifierFlags::toolkitModifiers() const {
    Qt::KeyboardModifiers modifiers;
    for (const auto& [flag, modifier] : toolkitFlags) {
        if (contains(flag)) {
            modifiers |= modifier;
        }
    }
    return modifiers;
}

QString EventModifierFlags::description() const {
    // The order of the rows is the order of the output. The keypad flag has no row, so on its own
    // it prints as "[]".
    static const std::array<std::pair<std::uint64_t, const char*>, 7> names{{
        {command, ".command"},
        {control, ".control"},
        {shift, ".shift"},
        {function, ".function"},
        {capsLock, ".capsLock"},
        {option, ".option"},
        {help, ".help"},
    }};
    QStringList set;
    for (const auto& [flag, name] : names) {
        if (contains(flag)) {
            set.append(QString::fromLatin1(name));
        }
    }
    return QStringLiteral("[") + set.join(QLatin1Char(',')) + QStringLiteral("]");
}

} // namespace tarrowin
