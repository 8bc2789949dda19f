/*
 * Checks that a path behaves as a value identified by its URL, so that separately built paths work
 * as keys in Qt and standard containers. It also covers what is derived from the URL: parent,
 * name, description and volume.
 */
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Path.h"

#include <QHash>
#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

using namespace tarrowin;

namespace {

// Keeps the bytes exactly as given, so a trailing slash or a dot segment reaches the code under
// test.
Path pathOf(const char* bytes) { return Path(FileSystems::defaultSystem(), FileUrl::fromBytesExactly(bytes)); }

} // namespace

TEST(PathTest, EqualAndHashedByUrlAlone) {
    EXPECT_EQ(pathOf("/a/b"), pathOf("/a/b"));
    EXPECT_EQ(qHash(pathOf("/a/b")), qHash(pathOf("/a/b")));
    EXPECT_NE(pathOf("/a/b"), pathOf("/a/b/"));

    QHash<Path, Path> renames{{pathOf("/a/b"), pathOf("/a/c")}};
    EXPECT_EQ(renames.value(pathOf("/a/b")), pathOf("/a/c"));
    EXPECT_FALSE(renames.contains(pathOf("/a/b/")));
    std::map<Path, int> ordered{{pathOf("/b"), 2}, {pathOf("/a"), 1}};
    EXPECT_EQ(ordered.begin()->second, 1);
    // Needs std::hash as well as qHash; the equal paths collapse into one element.
    std::unordered_set<Path> set{pathOf("/x"), pathOf("/x")};
    EXPECT_EQ(set.size(), 1u);
}

TEST(PathTest, ParentIsAFolderUrlAndAbsentAtTheRoot) {
    EXPECT_FALSE(pathOf("/").parent().has_value());
    EXPECT_EQ(pathOf("/a").parent(), pathOf("/"));
    EXPECT_EQ(pathOf("/a/b").parent(), pathOf("/a/"));
    // The dot segment is resolved before the last name is removed: /a/b/../c is /a/c, whose parent
    // is /a/.
    EXPECT_EQ(pathOf("/a/b/../c").parent(), pathOf("/a/"));
    EXPECT_EQ(pathOf("/a/b/").parent(), pathOf("/a/"));
}

TEST(PathTest, DescriptionIsThePathOfTheUrl) {
    EXPECT_EQ(pathOf("/Users/user/a.txt").description(), QStringLiteral("/Users/user/a.txt"));
    // The trailing slash counts for equality but isn't shown.
    EXPECT_EQ(pathOf("/Users/user/").description(), QStringLiteral("/Users/user"));
    EXPECT_EQ(pathOf("/Users/user/a.txt").name(), QStringLiteral("a.txt"));
}

TEST(PathTest, VolumeOfAMissingItemIsUnknown) {
    EXPECT_EQ(pathOf("/no/such/item").volume(), QStringLiteral("Unknown"));
    EXPECT_FALSE(pathOf("/").volume().isEmpty());
}
