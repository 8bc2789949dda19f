/*
 * Runs DateHelpers on fixed UTC instants while the process time zone and the default locale are
 * switched to known values. The fixture remembers both when it is constructed and puts them back
 * in TearDown, so a test may change them freely. The results depend on the local day, so a test
 * sets its zone before it asks for anything. Tables pair each input with the expected instant or
 * component numbers, and the last test compares formatted text.
 */
#include "Utilities/DateHelpers.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

#include <ctime>

namespace tarrowin {
namespace {

// Puts the process in a time zone and a locale for one test, and back afterwards.
class DateHelpersTest : public ::testing::Test {
protected:
    void TearDown() override {
        // An unset TZ means the system's own zone and an empty one means UTC, so the two have to
        // be restored differently.
        if (m_hadZone) {
            qputenv("TZ", m_previousZone);
        } else {
            qunsetenv("TZ");
        }
        // The C library reads TZ again only when told to; without this the test's zone could stay
        // in force for later tests.
        tzset();
        QLocale::setDefault(m_previousLocale);
    }

    static void useZone(const char* zone) {
        qputenv("TZ", zone);
        tzset();
    }

private:
    // These members are set before the test body runs, so they hold the state from before any
    // change.
    const bool m_hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray m_previousZone = qgetenv("TZ");
    // A default constructed QLocale is a copy of the current default, which makes this the locale
    // to go back to.
    const QLocale m_previousLocale;
};

// The trailing Z in the text makes the result a UTC date; the milliseconds may be left out.
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs); }

TEST_F(DateHelpersTest, AtTimeMovesToTheGivenTimeOfTheSameLocalDay) {
    struct Case {
        const char* zone;
        const char* date;
        int hour, minute, second;
        const char* expected;
    };
    // In Berlin the clock changes at 01:00Z on both days. On March 31 01:59:59 is still UTC+1, so
    // 00:59:59Z, while noon is UTC+2, so 10:00Z. On October 27 noon is back at UTC+1, so 11:00Z.
    // In Sao Paulo the day starts at 01:00 with UTC-2, so the skipped midnight becomes 03:00Z.
    const Case cases[] = {
        {"Europe/Berlin", "2024-03-31T10:00:00Z", 2, 30, 0, "2024-03-31T01:00:00Z"}, // skipped: 03:00 summer time
        {"Europe/Berlin", "2024-03-31T10:00:00Z", 1, 59, 59, "2024-03-31T00:59:59Z"},
        {"Europe/Berlin", "2024-03-31T10:00:00Z", 3, 0, 0, "2024-03-31T01:00:00Z"},
        {"Europe/Berlin", "2024-03-31T10:00:00Z", 12, 0, 0, "2024-03-31T10:00:00Z"},
        {"Europe/Berlin", "2024-10-27T10:00:00Z", 2, 30, 0, "2024-10-27T00:30:00Z"}, // repeated: the summer one
        {"Europe/Berlin", "2024-10-27T10:00:00Z", 3, 0, 0, "2024-10-27T02:00:00Z"},
        {"Europe/Berlin", "2024-10-27T10:00:00Z", 12, 0, 0, "2024-10-27T11:00:00Z"},
        {"Europe/Berlin", "2024-06-30T22:30:00Z", 0, 0, 0, "2024-06-30T22:00:00Z"}, // already July 1 locally
        {"Europe/Berlin", "2024-01-15T05:00:00Z", 12, 0, 0, "2024-01-15T11:00:00Z"},
        {"America/Sao_Paulo", "2018-11-04T15:00:00Z", 0, 0, 0, "2018-11-04T03:00:00Z"}, // midnight skipped
        {"America/Sao_Paulo", "2018-11-04T15:00:00Z", 12, 0, 0, "2018-11-04T14:00:00Z"},
        {"UTC", "2024-03-31T10:00:00Z", 2, 30, 0, "2024-03-31T02:30:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.date);
        useZone(c.zone);
        const auto moved = DateHelpers::atTime(utc(c.date), c.hour, c.minute, c.second);
        // Stops here on an empty result, as the next line dereferences it.
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->toUTC(), utc(c.expected)) << moved->toUTC().toString(Qt::ISODate).toStdString();
    }
}

TEST_F(DateHelpersTest, AtTimeGivesNothingForATimeThatIsNoTime) {
    useZone("Europe/Berlin");
    // Each call has one bad input: hour 24 and minute 60 are one past the last valid value, and
    // the default QDateTime holds no date.
    EXPECT_FALSE(DateHelpers::atTime(utc("2024-03-31T10:00:00Z"), 24, 0, 0));
    EXPECT_FALSE(DateHelpers::atTime(utc("2024-03-31T10:00:00Z"), 12, 60, 0));
    EXPECT_FALSE(DateHelpers::atTime(QDateTime(), 12, 0, 0));
}

TEST_F(DateHelpersTest, ComponentsFollowTheLocalDayAndTheLocalesWeeks) {
    // Berlin shifts the day of the last case: 23:30Z on Saturday, August 24 is 01:30 on Sunday the
    // 25th, the fourth Sunday of that month.
    useZone("Europe/Berlin");
    struct Case {
        QLocale locale;
        const char* date;
        // Holds just the components a case is about; the loop checks nothing else.
        QMap<CalendarComponent, int> expected;
    };
    using C = CalendarComponent;
    // The US locale starts weeks on Sunday and counts the week with January 1 as the first. The
    // German one starts on Monday and needs four days of the new year. Friday, January 1, 2021 is
    // therefore in week 1 of 2021 for the US, but in week 53 of 2020 and week 0 of the month for
    // Germany. Weekday counts from Sunday as 1 in both, so Friday is 6.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "2021-01-01T09:20:30.500Z",
         {{C::Era, 1},
          {C::Year, 2021},
          {C::Month, 1},
          {C::Day, 1},
          {C::Hour, 10},
          {C::Minute, 20},
          {C::Second, 30},
          {C::Nanosecond, 500'000'000},
          {C::Weekday, 6},
          {C::WeekdayOrdinal, 1},
          {C::Quarter, 1},
          {C::WeekOfYear, 1},
          {C::YearForWeekOfYear, 2021},
          {C::WeekOfMonth, 1}}},
        {QLocale(QLocale::German, QLocale::Germany),
         "2021-01-01T09:20:30.500Z",
         {{C::WeekOfYear, 53}, {C::YearForWeekOfYear, 2020}, {C::WeekOfMonth, 0}, {C::Weekday, 6}}},
        {QLocale(QLocale::German, QLocale::Germany),
         "2024-12-30T12:00:00Z",
         {{C::WeekOfYear, 1}, {C::YearForWeekOfYear, 2025}, {C::WeekOfMonth, 5}, {C::Year, 2024}}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "2024-12-30T12:00:00Z",
         {{C::WeekOfYear, 1}, {C::YearForWeekOfYear, 2025}, {C::WeekOfMonth, 5}, {C::Weekday, 2}}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "2024-08-24T23:30:00Z",
         {{C::Day, 25},
          {C::Hour, 1},
          {C::Weekday, 1},
          {C::WeekdayOrdinal, 4},
          {C::Quarter, 3},
          {C::WeekOfMonth, 5},
          {C::WeekOfYear, 35}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.date);
        // The locale is no argument of value(), so it has to be the default one before the call.
        QLocale::setDefault(c.locale);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            EXPECT_EQ(DateHelpers::value(utc(c.date), it.key()), it.value()) << int(it.key());
        }
    }
}

TEST_F(DateHelpersTest, ComponentsHoldEveryComponentButTheEra) {
    useZone("UTC");
    const auto components = DateHelpers::components(utc("2024-01-05T12:00:00Z"));
    // The first case of the table above names 14 components, and the era is the one left out here.
    EXPECT_EQ(components.size(), 13);
    EXPECT_FALSE(components.contains(CalendarComponent::Era));
    EXPECT_EQ(components.value(CalendarComponent::Month), 1);
    EXPECT_EQ(DateHelpers::month(utc("2024-01-05T12:00:00Z")), 1);
    // A set drops repeats, so this asks for 13 different components and not just 13 entries.
    EXPECT_EQ(QSet<CalendarComponent>(DateHelpers::allComponents().begin(), DateHelpers::allComponents().end()).size(),
              13);
}

TEST_F(DateHelpersTest, StringLeavesOutThePartsStyledNone) {
    useZone("UTC");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto date = utc("2024-01-05T13:04:00Z");
    EXPECT_EQ(DateHelpers::string(date, DateStyle::None, DateStyle::None), QString());
    EXPECT_EQ(DateHelpers::string(date, DateStyle::Short, DateStyle::None), QStringLiteral("1/5/24"));
    EXPECT_EQ(DateHelpers::string(date, DateStyle::None, DateStyle::Short), QStringLiteral("1:04 PM"));
    // The space appears only between two parts; a part on its own has none before or after it.
    EXPECT_EQ(DateHelpers::string(date, DateStyle::Short, DateStyle::Short), QStringLiteral("1/5/24 1:04 PM"));
}

} // namespace
} // namespace tarrowin
