/*
 * Builds small items on disk through the fixture, sets Finder flags as an extended attribute and
 * compares what FileUrlFacts derives from name, flags and link target.
 */
#include "Utilities/FileUrlFacts.h"
#include "Utilities/ItemFixture.h"

#include <gtest/gtest.h>

using namespace tarrowin;
using FileUrlFactsTest = tarrowin::testing::ItemFixture;

TEST_F(FileUrlFactsTest, KindsOfItems) {
    write("file", "");
    makeFolder("folder");
    makeFolder("Bundle.app");
    write("aliasFile", "");
    // Flag 0x8000 alone makes an ordinary file an alias; 0x2000 below makes a folder a package
    // without an extension such as .app.
    setAttribute("aliasFile", "user.com.apple.FinderInfo", finderRecord("", "", 0x8000));
    makeFolder("flaggedPackage");
    setAttribute("flaggedPackage", "user.com.apple.FinderInfo", finderRecord("", "", 0x2000));
    // The relative target resolves beside the link. A link to a folder still counts as an alias,
    // but one whose target does not exist is unknown.
    ASSERT_EQ(::symlink("folder", at("link").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", at("broken").constData()), 0);
    const std::pair<const char*, FileType> cases[] = {
        {"file", FileType::regular},           {"folder", FileType::directory}, {"Bundle.app", FileType::package},
        {"flaggedPackage", FileType::package}, {"aliasFile", FileType::alias},  {"link", FileType::alias},
        {"broken", FileType::unknown},         {"missing", FileType::unknown},
    };
    for (const auto& [name, expected] : cases) {
        const auto type = FileUrlFacts::fileType(FileUrl::fromPathBytes(at(name)));
        // An absent item must also arrive as the value FileType::unknown, not as another
        // alternative of the variant.
        ASSERT_TRUE(std::holds_alternative<FileType>(type)) << name;
        EXPECT_EQ(std::get<FileType>(type), expected) << name;
    }
}

TEST_F(FileUrlFactsTest, HiddenAndStationery) {
    write("plain", "");
    write("pad", "");
    setAttribute("pad", "user.com.apple.FinderInfo", finderRecord("", "", 0x0800));
    write("invisible", "");
    setAttribute("invisible", "user.com.apple.FinderInfo", finderRecord("", "", 0x4000));
    // The leading dot settles the answer although the file was not created; an absent name without
    // a dot, below, yields no value.
    EXPECT_EQ(FileUrlFacts::isHidden(FileUrl::fromPathBytes(at(".never-made"))), true);
    EXPECT_EQ(FileUrlFacts::isHidden(FileUrl::fromPathBytes(at("plain"))), false);
    EXPECT_EQ(FileUrlFacts::isHidden(FileUrl::fromPathBytes(at("invisible"))), true);
    EXPECT_FALSE(FileUrlFacts::isHidden(FileUrl::fromPathBytes(at("missing"))).has_value());
    EXPECT_TRUE(FileUrlFacts::isStationary(FileUrl::fromPathBytes(at("pad"))));
    EXPECT_FALSE(FileUrlFacts::isStationary(FileUrl::fromPathBytes(at("plain"))));
}
