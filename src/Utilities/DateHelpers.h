#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tarrowin {

// The calendar components a date can be asked for. Weekday counts from Sunday as 1; weeks start on the
// locale's first day of the week, as the user's calendar has it.
enum class CalendarComponent {
    Era,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Nanosecond,
    YearForWeekOfYear,
    WeekOfYear,
    Weekday,
    WeekdayOrdinal,
    Quarter,
    WeekOfMonth,
};

enum class DateStyle { None, Short, Medium, Long, Full };

// Calendar questions about a date, answered in the local time zone with the Gregorian calendar and the
// user's locale, as they are when asked.
class DateHelpers {
public:
    // Every component but the era, nanosecond first and week of month last.
    static const QList<CalendarComponent>& allComponents();

    static int value(const QDateTime& date, CalendarComponent component);
    static QMap<CalendarComponent, int> components(const QDateTime& date);

    static int era(const QDateTime& date) { return value(date, CalendarComponent::Era); }
    static int year(const QDateTime& date) { return value(date, CalendarComponent::Year); }
    static int month(const QDateTime& date) { return value(date, CalendarComponent::Month); }
    static int day(const QDateTime& date) { return value(date, CalendarComponent::Day); }
    static int hour(const QDateTime& date) { return value(date, CalendarComponent::Hour); }
    static int minute(const QDateTime& date) { return value(date, CalendarComponent::Minute); }
    static int second(const QDateTime& date) { return value(date, CalendarComponent::Second); }
    static int nanosecond(const QDateTime& date) { return value(date, CalendarComponent::Nanosecond); }
    static int yearForWeekOfYear(const QDateTime& date) { return value(date, CalendarComponent::YearForWeekOfYear); }
    static int weekOfYear(const QDateTime& date) { return value(date, CalendarComponent::WeekOfYear); }
    static int weekday(const QDateTime& date) { return value(date, CalendarComponent::Weekday); }
    static int weekdayOrdinal(const QDateTime& date) { return value(date, CalendarComponent::WeekdayOrdinal); }
    static int quarter(const QDateTime& date) { return value(date, CalendarComponent::Quarter); }
    static int weekOfMonth(const QDateTime& date) { return value(date, CalendarComponent::WeekOfMonth); }

    // The date's text in the user's locale and the local time zone; a None style leaves that part out.
    static QString string(const QDateTime& date, DateStyle dateStyle, DateStyle timeStyle);

    // The same local day at the given time. A time skipped by a daylight-saving change gives the first time
    // after the gap; a time that occurs twice gives the earlier one. Nothing for a time that is no time.
    static std::optional<QDateTime> atTime(const QDateTime& date, int hour, int minute, int second);
};

} // namespace tarrowin
