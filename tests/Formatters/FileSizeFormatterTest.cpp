/*
 * Checks the text a file size formatter returns for sizes, for values that are no size, and after
 * its settings are made by property name. The expected texts hold US digit grouping and decimal
 * points, so the fixture sets that default locale before each test and puts the earlier one back
 * afterwards.
 */
#include "Formatters/FileSizeFormatter.h"

#include "Models/FileSize.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace tarrowin {
namespace {

class FileSizeFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    // Filled when the fixture is constructed, which is before SetUp() runs, so it holds the
    // default locale from before the change.
    const QLocale m_previous;
};

TEST_F(FileSizeFormatterTest, ShowsTheSizeOnDiskAndTheExactByteCount) {
    struct Case {
        FileSize size;
        bool actualBytesOnly;
        const char* expected;
    };
    // The leading figure comes from the second number, the bracketed count from the first:
    // 3,506,176 / 1,048,576 is 3.34 MB, while 3,500,000 is printed exactly. With -1 on disk the
    // figure rounds to 0 KB.
    const Case cases[] = {
        {{1234, 4096}, false, "4 KB (1,234 bytes used)"},
        {{1234, 4096}, true, "1,234 bytes"},
        {{3'500'000, 3'506'176}, false, "3.34 MB (3,500,000 bytes used)"},
        {{0, 0}, false, "0 KB (0 bytes used)"},
        {FileSize::Unknown, false, "Unknown File Size"},
        {FileSize::Unknown, true, "Unknown File Size"},
        {{1234, -1}, false, "0 KB (1,234 bytes used)"},
        {{-1, 4096}, true, "-1 bytes"},
    };
    for (const auto& c : cases) {
        FileSizeFormatter formatter;
        formatter.setActualBytesOnly(c.actualBytesOnly);
        EXPECT_EQ(formatter.string(QVariant::fromValue(c.size)), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST_F(FileSizeFormatterTest, OtherValuesShowTheNilTextOrNothing) {
    FileSizeFormatter formatter;
    EXPECT_FALSE(formatter.string(QVariant()));
    EXPECT_FALSE(formatter.string(QStringLiteral("1234")));

    formatter.setNilReturnValue(QStringLiteral("--"));
    EXPECT_EQ(formatter.string(QVariant()), QStringLiteral("--"));
    // A plain number is not taken for a size, so it gets the nil text too.
    EXPECT_EQ(formatter.string(qint64(1234)), QStringLiteral("--"));

    formatter.setNilReturnValue(QLatin1String(""));
    EXPECT_EQ(formatter.string(QVariant()), QString());
}

TEST_F(FileSizeFormatterTest, SettingsAreReachableByName) {
    FileSizeFormatter formatter;
    // setProperty() returns true only for a property declared on the class; an unknown name would
    // become a dynamic property and return false.
    ASSERT_TRUE(formatter.setProperty("actualBytesOnly", true));
    ASSERT_TRUE(formatter.setProperty("nilReturnValue", QStringLiteral("none")));
    EXPECT_EQ(formatter.string(QVariant::fromValue(FileSize{2048, 4096})), QStringLiteral("2,048 bytes"));
    EXPECT_EQ(formatter.string(QVariant()), QStringLiteral("none"));
}

} // namespace
} // namespace tarrowin
