#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace tarrowin {

// The calendar fields of a wall-clock time. Each may lie outside its usual range: making a date from them
// carries the excess into the larger fields (month 13 is January of the next year, 31 February is 3 March in a
// common year, a negative hour borrows from the day).
struct DateComponents {
    long long year = 1;
    long long month = 1;
    long long day = 1;
    long long hour = 0;
    long long minute = 0;
    long long second = 0;

    enum class Field { Year, Month, Day, Hour, Minute, Second };

    long long value(Field field) const;
    void setValue(Field field, long long value);

    bool operator==(const DateComponents&) const = default;
};

// What a wall-clock time that a day-light change skips becomes.
enum class SkippedTimeRule {
    // The first moment that exists after the gap (2:30 in a gap from 2:00 to 3:00 becomes 3:00).
    NextExistingTime,
    // The time read with the offset before the change, so it moves on by the gap's length (2:30 becomes 3:30).
    ShiftedByGap,
};

// Which moment a wall-clock time that occurs twice (the hour repeated when day-light time ends) stands for.
enum class RepeatedTimeRule { First, Last };

// Lenient calendar arithmetic in a time zone, with the day-light rules written out: Qt leaves a skipped
// wall-clock time invalid and picks the later of two repeated ones, and neither is what the date sheets ask for.
class DateArithmetic {
public:
    explicit DateArithmetic(QTimeZone zone = QTimeZone::systemTimeZone());

    const QTimeZone& zone() const { return m_zone; }

    // The wall-clock fields of a moment in this zone.
    DateComponents components(const QDateTime& moment) const;
    long long value(const QDateTime& moment, DateComponents::Field field) const;

    // The moment the (lenient) fields name. A repeated time takes the occurrence whose offset from UTC is
    // `preferredOffset` when it is given and matches one of them, else the one the rule picks. Absent when the
    // fields lie beyond the calendar's range.
    std::optional<QDateTime> date(const DateComponents& fields, SkippedTimeRule skipped, RepeatedTimeRule repeated,
                                  std::optional<int> preferredOffset = std::nullopt) const;

    // The moment a wall-clock time on a day names in this zone, by the same rules.
    std::optional<QDateTime> resolve(QDate day, QTime time, SkippedTimeRule skipped, RepeatedTimeRule repeated,
                                     std::optional<int> preferredOffset = std::nullopt) const;

private:
    QTimeZone m_zone;
};

} // namespace tarrowin
