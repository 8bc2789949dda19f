/*
 * Converts between moments and wall-clock fields in one time zone. Out-of-range fields are first
 * carried into a real day and time of day, and that pair is then matched against the offsets the
 * zone uses around it. The match finds one moment, two when clocks were set back, or none when
 * they were set forward, and the caller's rules settle the last two cases. The zone is the only
 * state, and it is not changed after construction.
 */
#include "Utilities/DateArithmetic.h"

#include <algorithm>
#include <vector>

namespace tarrowin {

namespace {

constexpr long long secondsPerDay = 24 * 60 * 60;
// Far beyond any date a file carries, and small enough that no sum below overflows.
constexpr long long largestYear = 1'000'000;

// Rounds towards negative infinity, where the built-in division rounds towards zero. Borrowing
// depends on it: -1 divided by 12 gives -1 here with a floorModulo of 11, so month 0 becomes
// December of the year before.
long long floorDivide(long long value, long long divisor) {
    long long quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --quotient;
    }
    return quotient;
}

long long floorModulo(long long value, long long divisor) { return value - floorDivide(value, divisor) * divisor; }

bool withinRange(long long value) { return value > -largestYear * 400 && value < largestYear * 400; }

} // namespace

long long DateComponents::value(Field field) const {
    switch (field) {
    case Field::Year:
        return year;
    case Field::Month:
        return month;
    case Field::Day:
        return day;
    case Field::Hour:
        return hour;
    case Field::Minute:
        return minute;
    case Field::Second:
        return second;
    }
    return 0;
}

void DateComponents::setValue(Field field, long long newValue) {
    switch (field) {
    case Field::Year:
        year = newValue;
        break;
    case Field::Month:
        month = newValue;
        break;
    case Field::Day:
        day = newValue;
        break;
    case Field::Hour:
        hour = newValue;
        break;
    case Field::Minute:
        minute = newValue;
        break;
    case Field::Second:
        second = newValue;
        break;
    }
}

DateArithmetic::DateArithmetic(QTimeZone zone) : m_zone(std::move(zone)) {}

DateComponents DateArithmetic::components(const QDateTime& moment) const {
    const QDateTime local = moment.toTimeZone(m_zone);
    const QDate day = local.date();
    const QTime time = local.time();
    return {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()};
}

long long DateArithmetic::value(const QDateTime& moment, DateComponents::Field field) const {
    return components(moment).value(field);
}

std::optional<QDateTime> DateArithmetic::date(const DateComponents& fields, SkippedTimeRule skipped,
                                              RepeatedTimeRule repeated, std::optional<int> preferredOffset) const {
    const std::initializer_list<long long> all = {fields.year, fields.month,  fields.day,
                                                  fields.hour, fields.minute, fields.second};
    // Checked before any arithmetic, since the products below could otherwise overflow.
    if (!std::all_of(all.begin(), all.end(), withinRange)) {
        return std::nullopt;
    }
    // Months are counted from zero so that division splits them cleanly: month 14 of 2023 gives
    // 24289, which is year 2024 with remainder 1, hence February.
    const long long totalMonths = fields.year * 12 + (fields.month - 1);
    const long long year = floorDivide(totalMonths, 12);
    const long long month = floorModulo(totalMonths, 12) + 1;
    const long long seconds = fields.hour * 3600 + fields.minute * 60 + fields.second;
    // An hour of -1 is -3600 seconds, which carries -1 day and leaves 82800, or 23:00.
    const long long dayCarry = floorDivide(seconds, secondsPerDay);
    const long long secondOfDay = floorModulo(seconds, secondsPerDay);
    if (year < 1 || year > largestYear) {
        return std::nullopt;
    }
    // Counting on from the first of the month lets any day number through, where a QDate built
    // directly from 31 February would be invalid. The year is tested again afterwards because the
    // day field alone can move it out of range.
    const QDate day = QDate(static_cast<int>(year), static_cast<int>(month), 1).addDays(fields.day - 1 + dayCarry);
    if (!day.isValid() || day.year() < 1 || day.year() > largestYear) {
        return std::nullopt;
    }
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(secondOfDay));
    return resolve(day, time, skipped, repeated, preferredOffset);
}

std::optional<QDateTime> DateArithmetic::resolve(QDate day, QTime time, SkippedTimeRule skipped,
                                                 RepeatedTimeRule repeated, std::optional<int> preferredOffset) const {
    // The wall-clock time counted as if it were UTC; a moment for it is this minus the zone's offset then.
    const long long wall = QDateTime(day, time, QTimeZone::utc()).toSecsSinceEpoch();
    const auto offsetAt = [this](long long moment) {
        return m_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(moment, QTimeZone::utc()));
    };
    // A day on either side holds the offsets before and after any change near this time.
    const int offsetBefore = offsetAt(wall - secondsPerDay);
    const int offsetAfter = offsetAt(wall + secondsPerDay);

    // Each offset is tried, and kept only if the zone really uses it at the resulting moment. Say
    // offsets are 3600 in winter and 7200 in summer, with changes at 1:00 UTC. When clocks go
    // back, 2:30 gives 0:30 and 1:30 UTC, and both hold. When they go forward, 2:30 gives 1:30 and
    // 0:30 UTC, and neither holds.
    std::vector<std::pair<long long, int>> candidates;
    for (const int offset : {offsetBefore, offsetAfter}) {
        const long long moment = wall - offset;
        const bool holds = offsetAt(moment) == offset;
        // Away from a change both offsets are equal and yield the same moment, which must count
        // once or it would pass for a repeated time.
        const bool known = std::any_of(candidates.begin(), candidates.end(),
                                       [moment](const auto& candidate) { return candidate.first == moment; });
        if (holds && !known) {
            candidates.emplace_back(moment, offset);
        }
    }
    // Puts the earlier moment in front, which the First and Last rules rely on.
    std::sort(candidates.begin(), candidates.end());

    const auto inZone = [this](long long moment) { return QDateTime::fromSecsSinceEpoch(moment, m_zone); };
    if (candidates.size() == 1) {
        return inZone(candidates.front().first);
    }
    if (candidates.size() == 2) {
        if (preferredOffset) {
            for (const auto& [moment, offset] : candidates) {
                if (offset == *preferredOffset) {
                    return inZone(moment);
                }
            }
        }
        return inZone(repeated == RepeatedTimeRule::First ? candidates.front().first : candidates.back().first);
    }
    // The time falls into a gap: read with the offset before it, it lies past the change.
    const long long pastTheGap = wall - offsetBefore;
    if (skipped == SkippedTimeRule::ShiftedByGap) {
        return inZone(pastTheGap);
    }
    // The search finds transitions strictly before the given moment. The added second includes a
    // change at pastTheGap itself, as when the skipped time is exactly the start of the gap.
    const QTimeZone::OffsetData change =
        m_zone.previousTransition(QDateTime::fromSecsSinceEpoch(pastTheGap + 1, QTimeZone::utc()));
    // Without a transition to go by, the shifted time is the fallback.
    if (!change.atUtc.isValid()) {
        return inZone(pastTheGap);
    }
    return inZone(change.atUtc.toSecsSinceEpoch());
}

} // namespace tarrowin
