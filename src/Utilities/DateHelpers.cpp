/*
 * Answers calendar questions about a moment after converting it to local time. Single components
 * come from Qt's date and time fields or from short arithmetic on them, while the week numbers go
 * through a rule built from the current locale on each request. Text is formatted by the locale,
 * date and time apart, and then joined. Setting a time of day is handed to DateArithmetic, which
 * settles skipped and repeated times.
 */
#include "Utilities/DateHelpers.h"

#include "Utilities/DateArithmetic.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace tarrowin {

namespace {

// How the user's calendar counts weeks: the day they start on, and how many days of a new year (or month) the
// first week must hold. A week starting on Monday follows ISO 8601 and needs four; others need one.
struct WeekRule {
    int firstDay;
    int minimumDays;

    static WeekRule current() {
        const int firstDay = QLocale().firstDayOfWeek();
        return {firstDay, firstDay == Qt::Monday ? 4 : 1};
    }

    // Days since the week began, 0 to 6. Adding 7 keeps the remainder from going negative: with
    // weeks starting on Sunday (7), a Wednesday (3) gives 3.
    int daysIntoWeek(const QDate& date) const { return (date.dayOfWeek() - firstDay + 7) % 7; }

    // The week holding 1 January counts as the first only if enough of its days fall in the new
    // year. 1 January 2021 is a Friday, so with Monday weeks the offset is 4 and only 3 days
    // remain; the first week then starts on 4 January.
    QDate firstWeekStart(int year) const {
        const QDate januaryFirst(year, 1, 1);
        const int offset = daysIntoWeek(januaryFirst);
        const QDate start = januaryFirst.addDays(-offset);
        return 7 - offset >= minimumDays ? start : start.addDays(7);
    }

    // The week-numbering year and the week in it.
    std::pair<int, int> weekOfYear(const QDate& date) const {
        // Days near the turn of the year can belong to a neighbouring year's weeks. With Monday
        // weeks, 1 January 2021 lies before 4 January and so falls to 2020, whose first week began
        // on 30 December 2019; 368 days later is week 53.
        int year = date.year();
        if (date >= firstWeekStart(year + 1)) {
            ++year;
        } else if (date < firstWeekStart(year)) {
            --year;
        }
        return {year, int(firstWeekStart(year).daysTo(date) / 7) + 1};
    }

    int weekOfMonth(const QDate& date) const {
        const int offset = daysIntoWeek(QDate(date.year(), date.month(), 1));
        // Days ahead of the month's first counted week get 0. With Monday weeks, 1 January 2021
        // gives 0 and 4 January gives 1.
        return (date.day() - 1 + offset) / 7 + (7 - offset >= minimumDays ? 1 : 0);
    }
};

QString styledDate(const QLocale& locale, const QDate& date, DateStyle style) {
    switch (style) {
    case DateStyle::None:
        return {};
    case DateStyle::Short:
        return locale.toString(date, QLocale::ShortFormat);
    // These three styles share Qt's long format, so they read the same.
    case DateStyle::Medium:
    case DateStyle::Long:
    case DateStyle::Full:
        return locale.toString(date, QLocale::LongFormat);
    }
    return {};
}

QString styledTime(const QLocale& locale, const QDateTime& date, DateStyle style) {
    switch (style) {
    case DateStyle::None:
        return {};
    case DateStyle::Short:
        return locale.toString(date, locale.timeFormat(QLocale::ShortFormat));
    case DateStyle::Medium:
    case DateStyle::Long:
    case DateStyle::Full:
        return locale.toString(date, locale.timeFormat(QLocale::LongFormat));
    }
    return {};
}

} // namespace

const QList<CalendarComponent>& DateHelpers::allComponents() {
    static const QList<CalendarComponent> components{
        CalendarComponent::Nanosecond,  CalendarComponent::Second,
        CalendarComponent::Minute,      CalendarComponent::Hour,
        CalendarComponent::Day,         CalendarComponent::Month,
        CalendarComponent::Year,        CalendarComponent::YearForWeekOfYear,
        CalendarComponent::WeekOfYear,  CalendarComponent::Weekday,
        CalendarComponent::Quarter,     CalendarComponent::WeekdayOrdinal,
        CalendarComponent::WeekOfMonth,
    };
    return components;
}

int DateHelpers::value(const QDateTime& date, CalendarComponent component) {
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    const QTime time = local.time();
    switch (component) {
    case CalendarComponent::Era:
        return day.year() > 0 ? 1 : 0;
    case CalendarComponent::Year:
        // Qt counts the years before the common era as negative; the calendar counts them up within their era.
        return day.year() > 0 ? day.year() : -day.year();
    case CalendarComponent::Month:
        return day.month();
    case CalendarComponent::Day:
        return day.day();
    case CalendarComponent::Hour:
        return time.hour();
    case CalendarComponent::Minute:
        return time.minute();
    case CalendarComponent::Second:
        return time.second();
    case CalendarComponent::Nanosecond:
        // QTime resolves no finer than milliseconds, so the result is a multiple of a million.
        return time.msec() * 1'000'000;
    case CalendarComponent::YearForWeekOfYear:
        return WeekRule::current().weekOfYear(day).first;
    case CalendarComponent::WeekOfYear:
        return WeekRule::current().weekOfYear(day).second;
    case CalendarComponent::Weekday:
        // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, so Sunday becomes 1
        // and Saturday 7.
        return day.dayOfWeek() % 7 + 1;
    case CalendarComponent::WeekdayOrdinal:
        // Tells which occurrence of its weekday in the month the day is: the 15th gives 3,
        // whatever the weekday.
        return (day.day() - 1) / 7 + 1;
    case CalendarComponent::Quarter:
        return (day.month() - 1) / 3 + 1;
    case CalendarComponent::WeekOfMonth:
        return WeekRule::current().weekOfMonth(day);
    }
    return 0;
}

QMap<CalendarComponent, int> DateHelpers::components(const QDateTime& date) {
    QMap<CalendarComponent, int> values;
    for (const auto component : allComponents()) {
        values.insert(component, value(date, component));
    }
    return values;
}

QString DateHelpers::string(const QDateTime& date, DateStyle dateStyle, DateStyle timeStyle) {
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    // A part left out is an empty string and is removed before joining, so no stray space remains.
    QStringList parts{styledDate(locale, local.date(), dateStyle), styledTime(locale, local, timeStyle)};
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

std::optional<QDateTime> DateHelpers::atTime(const QDateTime& date, int hour, int minute, int second) {
    // QTime is strict, so hour 24 or second 60 ends here and never reaches the lenient carrying
    // that DateArithmetic::date does.
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // The day is taken after conversion, because a moment given in another zone may fall on a
    // different local day.
    const QDate day = date.toLocalTime().date();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // With no usable system zone there are no offsets to search, so Qt's own local time decides,
    // and the rules for skipped and repeated times below do not apply.
    if (!zone.isValid()) {
        const QDateTime local(day, time, Qt::LocalTime);
        return local.isValid() ? std::optional(local) : std::nullopt;
    }

    // A skipped time becomes the moment the clocks moved, a repeated one its first occurrence.
    const auto moment =
        DateArithmetic(zone).resolve(day, time, SkippedTimeRule::NextExistingTime, RepeatedTimeRule::First);
    return moment ? std::optional(moment->toLocalTime()) : std::nullopt;
}

} // namespace tarrowin
