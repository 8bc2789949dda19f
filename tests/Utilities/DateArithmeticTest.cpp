/*
 * Tests the conversion between calendar fields and moments in a time zone. A table covers fields
 * outside their usual range, which carry into the larger ones. Further tests cover the round trip,
 * the two daylight saving changes and fields that give no date.
 */
#include "Utilities/DateArithmetic.h"

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

// A fixed zone keeps the expectations independent of the machine's own setting.
const QTimeZone berlin("Europe/Berlin");

// The texts end in "Z", so they are parsed as UTC.
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

struct LenientCase {
    const char* name;
    DateComponents fields;
    const char* expectedWallTime; // in Berlin
};

class LenientDates : public ::testing::TestWithParam<LenientCase> {};

TEST_P(LenientDates, CarryIntoTheLargerFields) {
    const auto& example = GetParam();
    const DateArithmetic arithmetic(berlin);
    const auto made = arithmetic.date(example.fields, SkippedTimeRule::ShiftedByGap, RepeatedTimeRule::First);
    ASSERT_TRUE(made.has_value());
    // The first 19 characters hold date and time to the second; a zone suffix after them is cut
    // off.
    EXPECT_EQ(made->toTimeZone(berlin).toString(Qt::ISODate).left(19), QString::fromLatin1(example.expectedWallTime));
}

// February 31 lies three days past the end of February 2023, giving March 3, but only two past it
// in 2024. Month 0 is December of the year before, so month -14 of 2023 is October 2021.
INSTANTIATE_TEST_SUITE_P(
    Table, LenientDates,
    ::testing::Values(LenientCase{"Jan31PlusOneMonthInACommonYear", {2023, 2, 31, 10, 0, 0}, "2023-03-03T10:00:00"},
                      LenientCase{"Jan31PlusOneMonthInALeapYear", {2024, 2, 31, 10, 0, 0}, "2024-03-02T10:00:00"},
                      LenientCase{"Dec30PlusTwoDays", {2023, 12, 32, 8, 0, 0}, "2024-01-01T08:00:00"},
                      LenientCase{"MonthThirteen", {2023, 13, 5, 0, 0, 0}, "2024-01-05T00:00:00"},
                      LenientCase{"MonthZero", {2023, 0, 5, 0, 0, 0}, "2022-12-05T00:00:00"},
                      LenientCase{"MonthMinusFourteen", {2023, -14, 1, 0, 0, 0}, "2021-10-01T00:00:00"},
                      LenientCase{"DayZero", {2023, 3, 0, 12, 0, 0}, "2023-02-28T12:00:00"},
                      LenientCase{"HourTwentyFive", {2023, 6, 10, 25, 0, 0}, "2023-06-11T01:00:00"},
                      LenientCase{"NegativeSecondBorrowsAYear", {2024, 1, 1, 0, 0, -1}, "2023-12-31T23:59:59"},
                      LenientCase{
                          "MinutesCarryIntoDays", {2023, 6, 10, 0, 3 * 24 * 60 + 90, 0}, "2023-06-13T01:30:00"}),
    [](const auto& example) { return std::string(example.param.name); });

TEST(DateArithmetic, ComponentsMakeTheSameMomentToTheWholeSecond) {
    const DateArithmetic arithmetic(berlin);
    const QDateTime moment = utc("2023-07-14T09:26:53.750Z");
    const auto fields = arithmetic.components(moment);
    // Berlin is two hours ahead of UTC in July, so 09:26 becomes 11:26. The 750 ms have no field,
    // hence the comparison in whole seconds below.
    EXPECT_EQ(fields, (DateComponents{2023, 7, 14, 11, 26, 53}));
    const auto made = arithmetic.date(fields, SkippedTimeRule::ShiftedByGap, RepeatedTimeRule::First);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->toSecsSinceEpoch(), moment.toSecsSinceEpoch());
    EXPECT_EQ(arithmetic.value(moment, DateComponents::Field::Hour), 11);
}

TEST(DateArithmetic, DayLightRules) {
    const DateArithmetic arithmetic(berlin);
    // 26 March 2023: 02:00 to 03:00 does not exist in Berlin.
    const DateComponents skipped{2023, 3, 26, 2, 30, 0};
    // The next existing time is 03:00 at +2 hours, which is 01:00 UTC. Shifting by the gap instead
    // turns 02:30 into 03:30, which is 01:30 UTC.
    EXPECT_EQ(arithmetic.date(skipped, SkippedTimeRule::NextExistingTime, RepeatedTimeRule::First),
              utc("2023-03-26T01:00:00Z"));
    EXPECT_EQ(arithmetic.date(skipped, SkippedTimeRule::ShiftedByGap, RepeatedTimeRule::First),
              utc("2023-03-26T01:30:00Z"));
    // 29 October 2023: 02:00 to 03:00 happens twice, first at +2 hours, then at +1 hour.
    const DateComponents repeated{2023, 10, 29, 2, 30, 0};
    EXPECT_EQ(arithmetic.date(repeated, SkippedTimeRule::NextExistingTime, RepeatedTimeRule::First),
              utc("2023-10-29T00:30:00Z"));
    EXPECT_EQ(arithmetic.date(repeated, SkippedTimeRule::NextExistingTime, RepeatedTimeRule::Last),
              utc("2023-10-29T01:30:00Z"));
    // The last argument names an offset from UTC in seconds. With 3600 the occurrence at +1 hour
    // is chosen, although the rule asks for the first.
    EXPECT_EQ(arithmetic.date(repeated, SkippedTimeRule::NextExistingTime, RepeatedTimeRule::First, 3600),
              utc("2023-10-29T01:30:00Z"));
}

TEST(DateArithmetic, FieldsBeyondTheCalendarMakeNoDate) {
    const DateArithmetic arithmetic(berlin);
    EXPECT_FALSE(arithmetic.date({2'000'000, 1, 1, 0, 0, 0}, SkippedTimeRule::ShiftedByGap, RepeatedTimeRule::First));
    // Day -1 of January carries back to before the start of year 1.
    EXPECT_FALSE(arithmetic.date({1, 1, -1, 0, 0, 0}, SkippedTimeRule::ShiftedByGap, RepeatedTimeRule::First));
    // So many seconds would not even fit into 64 bits once converted to milliseconds.
    EXPECT_FALSE(
        arithmetic.date({2023, 1, 1, 0, 0, 1LL << 62}, SkippedTimeRule::ShiftedByGap, RepeatedTimeRule::First));
}

} // namespace
} // namespace tarrowin
