/*
 * Wraps the raw mode value in a small set type whose operations are plain bit arithmetic. Apart
 * from insert() and remove(), which change the set in place, the operations return a new value or
 * an answer and leave both operands as they were. Bits outside the six named ones take part in
 * comparisons and set operations too, so two sets with the same read and write bits can still be
 * unequal.
 */
#pragma once

#include <QtGlobal>

#include <initializer_list>

namespace tarrowin {

// The read and write bits of a POSIX mode, as a set. A set made from a raw value keeps every bit of it.
class FilePermissions {
public:
    constexpr FilePermissions() = default;
    constexpr explicit FilePermissions(qint64 rawValue) : m_rawValue(rawValue) {}
    // Joins the members with OR, so {ownerRead, ownerWrite} gives 0x100 | 0x80 = 0x180 and a
    // repeated member changes nothing.
    constexpr FilePermissions(std::initializer_list<FilePermissions> members) {
        for (const FilePermissions member : members)
            m_rawValue |= member.m_rawValue;
    }

    // The class is still incomplete here, so its own constants can only be declared; their
    // constexpr definitions follow the class.
    static const FilePermissions ownerRead;
    static const FilePermissions ownerWrite;
    static const FilePermissions groupRead;
    static const FilePermissions groupWrite;
    static const FilePermissions globalRead;
    static const FilePermissions globalWrite;
    static const FilePermissions none;
    // The six read and write bits together.
    static const FilePermissions readWriteBits;

    constexpr qint64 rawValue() const { return m_rawValue; }
    constexpr qint64 mask() const { return m_rawValue; }

    constexpr bool contains(FilePermissions member) const {
        // Needs every bit of the member, not just one of them: 0x100 does not contain 0x180. The
        // empty set is contained in each set.
        return (m_rawValue & member.m_rawValue) == member.m_rawValue;
    }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool isSubset(FilePermissions other) const { return (m_rawValue & ~other.m_rawValue) == 0; }
    constexpr bool isSuperset(FilePermissions other) const { return other.isSubset(*this); }
    constexpr bool isDisjoint(FilePermissions other) const { return (m_rawValue & other.m_rawValue) == 0; }

    constexpr FilePermissions united(FilePermissions other) const {
        return FilePermissions(m_rawValue | other.m_rawValue);
    }
    constexpr FilePermissions intersected(FilePermissions other) const {
        return FilePermissions(m_rawValue & other.m_rawValue);
    }
    constexpr FilePermissions symmetricDifference(FilePermissions other) const {
        return FilePermissions(m_rawValue ^ other.m_rawValue);
    }
    constexpr FilePermissions subtracting(FilePermissions other) const {
        return FilePermissions(m_rawValue & ~other.m_rawValue);
    }
    constexpr void insert(FilePermissions member) { m_rawValue |= member.m_rawValue; }
    // Clears only the member's bits; any other bits of the raw value stay.
    constexpr void remove(FilePermissions member) { m_rawValue &= ~member.m_rawValue; }

    friend constexpr bool operator==(FilePermissions, FilePermissions) = default;

private:
    qint64 m_rawValue = 0;
};

inline constexpr FilePermissions FilePermissions::ownerRead(0x100);
inline constexpr FilePermissions FilePermissions::ownerWrite(0x80);
inline constexpr FilePermissions FilePermissions::groupRead(0x20);
inline constexpr FilePermissions FilePermissions::groupWrite(0x10);
inline constexpr FilePermissions FilePermissions::globalRead(0x4);
inline constexpr FilePermissions FilePermissions::globalWrite(0x2);
inline constexpr FilePermissions FilePermissions::none(0);
// The sum of the six values above: 0x180 for the owner, 0x30 for the group and 0x6 for everyone,
// which is 0666 in octal.
inline constexpr FilePermissions FilePermissions::readWriteBits(0x1B6);

} // namespace tarrowin
