/*
 * Checks how a byte count becomes a short text in KB, MB or GB, with steps of 1024 and at most two
 * decimals. Each test sets the default locale it needs, and the fixture restores the earlier one.
 */
#include "Formatters/SizeRepresentation.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace tarrowin {
namespace {

class SizeRepresentationTest : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(m_previous); }
    const QLocale m_previous;
};

TEST_F(SizeRepresentationTest, ShowsKilobytesMegabytesAndGigabytesWithTwoDigitsRoundedHalfUp) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    constexpr qint64 kb = 1024;
    struct Case {
        qint64 bytes;
        const char* expected;
    };
    // The unit is chosen before rounding, so one byte below 1 MB shows as 1024 KB. 5 / 1024 is
    // 0.0049 and rounds to 0, 6 / 1024 is 0.0059 and gives 0.01, and 128 / 1024 is exactly 0.125
    // and goes up to 0.13. GB is the largest unit, so bigger values just get more digits.
    const Case cases[] = {
        {0, "0 KB"},
        {5, "0 KB"},
        {6, "0.01 KB"},
        {128, "0.13 KB"},
        {512, "0.5 KB"},
        {1536, "1.5 KB"},
        {400 * kb, "400 KB"},
        {kb * kb - 1, "1024 KB"},
        {kb * kb, "1 MB"},
        {kb * kb + 5 * kb, "1 MB"},
        {kb * kb + 6 * kb, "1.01 MB"},
        {kb * kb * kb - 1, "1024 MB"},
        {kb * kb * kb, "1 GB"},
        {kb * kb * kb * 5 / 2, "2.5 GB"},
        {kb * kb * kb * kb, "1024 GB"},
        {kb * kb * kb * kb * 1000, "1024000 GB"},
        {std::numeric_limits<qint64>::max(), "8589934592 GB"},
        {-1, "0 KB"},
        {-1536, "-1.5 KB"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(toSizeRepresentation(bytes), QLatin1String(expected)) << bytes;
    }
}

TEST_F(SizeRepresentationTest, FollowsTheLocalesDecimalSeparatorWithoutGrouping) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(toSizeRepresentation(1536), QStringLiteral("1,5 KB"));
    EXPECT_EQ(toSizeRepresentation(1024 * 1024 * 1024 * 1500LL), QStringLiteral("1500 GB"));
}

} // namespace
} // namespace tarrowin
