/*
 * Checks how a reported birth time becomes an optional: it is dropped when the report flag is
 * false or when seconds and nanoseconds are both zero.
 */
#include "Platform/FileStatus.h"

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

TEST(FileStatusTest, ABirthTimeLeftOutOrAtTheEpochIsUnknownAndAnyOtherIsKept) {
    struct Case {
        bool reported;
        qint64 seconds;
        qint32 nanoseconds;
        std::optional<FileTime> expected;
    };
    // Zero seconds with 1 nanosecond is kept, and so is -1 second, a moment before 1970.
    const Case cases[] = {
        {false, 0, 0, std::nullopt},    {false, 1700000000, 5, std::nullopt},
        {true, 0, 0, std::nullopt},     {true, 0, 1, FileTime{0, 1}},
        {true, -1, 0, FileTime{-1, 0}}, {true, 1700000000, 123, FileTime{1700000000, 123}},
    };
    for (const Case& example : cases) {
        EXPECT_EQ(FileStatus::birthTimeOf(example.reported, example.seconds, example.nanoseconds), example.expected)
            << example.reported << ' ' << example.seconds << ' ' << example.nanoseconds;
    }
}

} // namespace
} // namespace tarrowin
