/*
 * Pins down when colours and tags count as equal. A colour is its hex text alone, and its name is
 * only a label; a tag is its name together with that hex. Equal values must also hash alike,
 * through qHash for QSet and std::hash for the standard set, or duplicates would slip into either
 * container.
 */
#include "Models/FinderTag.h"

#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

namespace tarrowin {
namespace {

TEST(ColorTest, ColoursAreTheSameByHexAloneAndHashAlike) {
    const Color red(QStringLiteral("#FF0000"), QStringLiteral("Red"));
    const Color unnamed(QStringLiteral("#FF0000"), QString());
    // Shares the name of red but not its hex, so a comparison by name would wrongly find them
    // equal.
    const Color orange(QStringLiteral("#FF8000"), QStringLiteral("Red"));

    EXPECT_EQ(red, unnamed);
    EXPECT_EQ(qHash(red), qHash(unnamed));
    EXPECT_EQ(std::hash<Color>{}(red), std::hash<Color>{}(unnamed));
    EXPECT_NE(red, orange);
}

TEST(FinderTagTest, TagsAreEqualByNameAndColourHex) {
    const FinderTag plain(QStringLiteral("Red"));
    const FinderTag coloured(QStringLiteral("Red"), Color(QStringLiteral("#FF0000"), QStringLiteral("Red")));
    const FinderTag sameColourOtherName(QStringLiteral("Red"), Color(QStringLiteral("#FF0000"), QString()));
    const FinderTag otherColour(QStringLiteral("Red"), Color(QStringLiteral("#00FF00"), QStringLiteral("Green")));
    const FinderTag otherName(QStringLiteral("Urgent"));

    // Having no colour is a difference too, even when the names match.
    EXPECT_NE(plain, coloured);
    EXPECT_EQ(coloured, sameColourOtherName);
    EXPECT_EQ(qHash(coloured), qHash(sameColourOtherName));
    EXPECT_NE(coloured, otherColour);
    EXPECT_NE(plain, otherName);
    EXPECT_EQ(plain, FinderTag(QStringLiteral("Red")));
}

TEST(FinderTagTest, EqualTagsTakeOnePlaceInASet) {
    const FinderTag work(QStringLiteral("Work"));
    const FinderTag red(QStringLiteral("Red"), Color(QStringLiteral("#FF0000"), QStringLiteral("Red")));
    const FinderTag redAgain(QStringLiteral("Red"), Color(QStringLiteral("#FF0000"), QString()));
    const FinderTag redPlain(QStringLiteral("Red"));

    // Five tags go in and three stay: Work is given twice, and red and redAgain differ only in the
    // colour's label. The Red without a colour keeps a place of its own.
    const QSet<FinderTag> qtSet{work, red, redAgain, redPlain, FinderTag(QStringLiteral("Work"))};
    EXPECT_EQ(qtSet.size(), 3);

    const std::unordered_set<FinderTag> standardSet{work, red, redAgain, redPlain, FinderTag(QStringLiteral("Work"))};
    EXPECT_EQ(standardSet.size(), 3u);
}

} // namespace
} // namespace tarrowin
