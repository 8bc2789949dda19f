/*
 * Checks that a length limit counts characters as a reader sees them, not UTF-16 units, so that a
 * cut never splits an accent or emoji. The limit applies to text being shown, while text turned
 * back into a value is left whole.
 */
#include "Formatters/LimitedLengthFormatter.h"

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

TEST(LimitedLengthFormatterTest, CutsLongTextsToTheirFirstCharacters) {
    struct Case {
        qsizetype maxLength;
        QString text;
        QString expected;
    };
    const QString accented = QString::fromUtf8("e\u0301"); // e and a combining acute accent
    const QString emoji = QString::fromUtf8("\U0001F600"); // outside the basic plane: two UTF-16 units
    // Three emoji linked by two zero-width joiners: eight UTF-16 units that count as one
    // character, so a limit of 1 keeps them all and drops only the "x" after them.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const Case cases[] = {
        {5, "Letters", "Lette"},
        {5, "abc", "abc"},
        {5, "abcde", "abcde"},
        {5, "", ""},
        {0, "abc", ""},
        {3, "ab" + accented + "cd", "ab" + accented},
        {2, accented + accented + accented, accented + accented},
        {3, emoji + emoji + emoji + emoji, emoji + emoji + emoji},
        {1, family + "x", family},
        {4, QString::fromUtf8("na\u00efve"), QString::fromUtf8("na\u00efv")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LimitedLengthFormatter(c.maxLength).string(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(LimitedLengthFormatterTest, ShowsNothingForAValueThatIsNoTextAndKeepsTypedTextWhole) {
    const LimitedLengthFormatter formatter(3);
    EXPECT_FALSE(formatter.string(QVariant()));
    EXPECT_FALSE(formatter.string(12345));
    // Six characters pass through unchanged although the limit is 3.
    EXPECT_EQ(formatter.objectValue(QStringLiteral("abcdef")).toString(), QStringLiteral("abcdef"));
}

} // namespace
} // namespace tarrowin
