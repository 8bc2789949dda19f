/*
 * Checks how four characters pack into a 32-bit code and back, and how integers are read from
 * leading bytes in either byte order.
 */
#include "Utilities/FourCharCode.h"
#include "Utilities/IntegerReaders.h"

#include <gtest/gtest.h>

using namespace tarrowin;

TEST(FourCharCodeTest, FourOneByteCharactersMakeACodeAndAnythingElseTheFallback) {
    // The first character fills the highest byte: T, E, X, T are 54, 45, 58, 54 in hex.
    EXPECT_EQ(FourCharCode::fromText(QStringLiteral("TEXT")), 0x54455854u);
    EXPECT_EQ(FourCharCode::text(0x54455854u), QStringLiteral("TEXT"));
    EXPECT_EQ(FourCharCode::fromText(QStringLiteral("\t\t\t\t")), 0x09090909u);
    EXPECT_FALSE(FourCharCode::text(0).has_value());
    // The accented and the emoji string are both four UTF-16 units long, so their length alone
    // does not rule them out; the characters outside ASCII must.
    for (const QString& text : {QStringLiteral("ABC"), QStringLiteral("ABCDE"), QString(), QStringLiteral("caf\u00e9"),
                                QStringLiteral("A\U0001F600B")}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(FourCharCode::fromText(text), FourCharCode::fallback) << text.toStdString();
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "FourCharCode: Can't initialize with '" + text.toStdString() +
                               "', only printable ASCII allowed. Setting to '\?\?\?\?'.\n");
    }
}

TEST(FourCharCodeTest, IntegersFromTheFirstBytes) {
    EXPECT_EQ(IntegerReaders::int16(QByteArray("\x01\x02", 2), true), 258);
    EXPECT_EQ(IntegerReaders::int16(QByteArray("\x01\x02", 2), false), 513);
    EXPECT_EQ(IntegerReaders::int16(QByteArray("\xff\xfe", 2), true), -2);
    EXPECT_EQ(IntegerReaders::int16(QByteArray(), true), 0);
    // A byte that is not there counts as zero after those present: 0x0100 is 256.
    EXPECT_EQ(IntegerReaders::int16(QByteArray("\x01", 1), true), 256);
    EXPECT_EQ(IntegerReaders::int32(QByteArray("\x80\x00\x00\x00", 4), true), -2147483647 - 1);
    EXPECT_EQ(IntegerReaders::int32(QByteArray("\x01\x00\x00\x00\xff", 5), false), 1);
}
