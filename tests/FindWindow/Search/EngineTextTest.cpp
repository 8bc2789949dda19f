#include "Common/Renaming/Graphemes.h"
#include "FindWindow/Search/SearchText.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace tarrowin {
namespace {

// A name the rename dialog shortens to a number of characters must have that many when the Find window counts
// it, and a name composed by one must compare equal in the other, though one keeps names in UTF-16 and the other
// in UTF-8.
TEST(EngineTextTest, BothEnginesCountAndComposeNamesAlike) {
    struct Case {
        const char* utf8;
        std::size_t characters;
        const char* composed;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"plain.txt", 9, "plain.txt"},
        {"line\r\nend", 8, "line\r\nend"},
        {"cafe\xcc\x81", 4, "caf\xc3\xa9"},                 // e and a combining acute accent
        {"caf\xc3\xa9", 4, "caf\xc3\xa9"},                  // already composed
        {"\xe1\x84\x80\xe1\x85\xa1", 1, "\xea\xb0\x80"},    // Hangul jamo compose to one syllable
        {"\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", 1, // a joined emoji outside the basic plane
         "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb"},
        {"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7x", 2, "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7x"}, // a flag's two halves
        {"A\xcc\x8a\xcc\xa3", 1, "\xe1\xba\xa0\xcc\x8a"}, // marks reordered by their classes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(SearchText::graphemeCount(c.utf8), c.characters);
        EXPECT_EQ(Graphemes::count(text), qsizetype(c.characters));
        EXPECT_EQ(SearchText::normalized(c.utf8), std::string(c.composed));
        EXPECT_EQ(Graphemes::composed(text), QString::fromUtf8(c.composed));
    }
}

} // namespace
} // namespace tarrowin
