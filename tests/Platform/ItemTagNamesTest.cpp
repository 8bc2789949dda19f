/*
 * Checks how ItemTagNames turns two stored forms of tags into plain names: comma-separated text
 * and a binary property list. The first tests give raw bytes to the two parsers; the later ones
 * write extended attributes and sidecar files to a scratch folder and call read, which merges the
 * sources. An empty list means that there are no tags, while the property list parser returns
 * nullopt for bytes it cannot accept.
 */
#include "Platform/ItemTagNames.h"

#include "Platform/AppleDoubleBuilder.h"
#include "Platform/PropertyListBuilder.h"
#include "Support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <fcntl.h>
#include <unistd.h>
#include <sys/xattr.h>

namespace tarrowin {
namespace {

using testing::binaryPropertyList;
using testing::tagList;

// Uses EXPECT because the ASSERT macros work only in functions that return void, and this one
// returns the path. An existing file is truncated.
QByteArray makeFile(const QString& folder, const QByteArray& name, const QByteArray& contents = {}) {
    // Made through the path's bytes: a name need not be UTF-8.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(::write(descriptor, contents.constData(), static_cast<size_t>(contents.size())), contents.size());
    ::close(descriptor);
    return path;
}

// The flag 0 creates the attribute or replaces an existing one. The length is passed separately,
// so binary values may hold NUL bytes.
void setAttribute(const QByteArray& path, const char* name, const QByteArray& value) {
    ASSERT_EQ(::setxattr(path.constData(), name, value.constData(), static_cast<size_t>(value.size()), 0), 0);
}

// Names are trimmed, blank pieces dropped and repeats removed, with the first occurrence setting
// the order: " work , ,home,work," gives "work" and "home".
TEST(ItemTagNamesTest, ParsesFreedesktopTagLists) {
    const struct {
        QByteArray value;
        QStringList names;
    } cases[] = {
        {"", {}},
        {"work", {"work"}},
        {"work,home", {"work", "home"}},
        {" work , ,home,work,\0", {"work", "home"}},
        {"caf\xc3\xa9,\xe2\x9c\x93", {QStringLiteral("café"), QStringLiteral("✓")}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ItemTagNames::fromXdgTags(testCase.value), testCase.names) << testCase.value.constData();
    }
}

TEST(ItemTagNamesTest, KeepsOnlyTheNamesOfAFinderTagList) {
    // The text after the last newline is the colour and is cut off: "Red\n6" gives "Red", and
    // "a\nb\n2" keeps its inner newline as "a\nb". "Project X" has no colour and stays whole.
    EXPECT_EQ(ItemTagNames::fromFinderTags(tagList({"Red\n6", "Project X", "Blue\n4", "Red\n6", "a\nb\n2"})),
              QStringList({"Red", "Project X", "Blue", "a\nb"}));
    EXPECT_EQ(ItemTagNames::fromFinderTags(tagList({})), QStringList());

    // A string holding a NUL (the C API cannot make one) must not abort: libplist asserts on it unless read by
    // its pointer; the library ends the text at the NUL.
    EXPECT_EQ(
        ItemTagNames::fromFinderTags(QByteArray::fromHex("62706c6973743030a201025752656400580a3654426c7565080b130000000"
                                                         "000000101000000000000000300000000000000000000000000000018")),
        QStringList({"Red", "Blue"}));

    // An entry that is not a string is passed over without rejecting the rest of the list.
    plist_t mixed = plist_new_array();
    plist_array_append_item(mixed, plist_new_uint(7));
    plist_array_append_item(mixed, plist_new_string("Green\n2"));
    EXPECT_EQ(ItemTagNames::fromFinderTags(binaryPropertyList(mixed)), QStringList({"Green"}));
}

TEST(ItemTagNamesTest, RejectsWhatIsNotAFinderTagList) {
    // A binary property list ends with a trailer needed to find its objects, so cutting off the
    // last 5 bytes makes it unreadable.
    const QByteArray truncated = tagList({"Red\n6"}).chopped(5);
    const QByteArray notAnArray = binaryPropertyList(plist_new_string("Red\n6"));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("bplist00"), QByteArray("Red,Blue"), truncated, notAnArray}) {
        EXPECT_EQ(ItemTagNames::fromFinderTags(bytes), std::nullopt) << bytes.toHex().constData();
    }
}

TEST(ItemTagNamesTest, ReadsTheUnionOfBothAttributes) {
    const QString folder = testing::TestEnvironment::makeScratchFolder(QStringLiteral("tags-union"));
    // The byte 0xff is not valid UTF-8, so the attributes are found only if the path is used as
    // bytes throughout.
    const QByteArray item = makeFile(folder, "report \xff.txt");
    setAttribute(item, ItemTagNames::finderTagsAttribute, tagList({"Red\n6", "Work"}));
    setAttribute(item, ItemTagNames::xdgTagsAttribute, "work,Work,home");
    // Finder names come first, then the new ones from the other attribute. Comparison is
    // case-sensitive: "work" is added beside "Work", while the second "Work" is a repeat.
    EXPECT_EQ(ItemTagNames::read(item), QStringList({"Red", "Work", "work", "home"}));

    EXPECT_EQ(ItemTagNames::read(makeFile(folder, "untagged")), QStringList());
    // A missing item reads like an untagged one, not as an error.
    EXPECT_EQ(ItemTagNames::read(QFile::encodeName(folder) + "/missing"), QStringList());
}

TEST(ItemTagNamesTest, FallsBackToTheSidecarOnlyWhenTheItemHasNoFinderTags) {
    const QString folder = testing::TestEnvironment::makeScratchFolder(QStringLiteral("tags-sidecar"));
    // The same sidecar serves both items, so the differing results come from the items' own
    // attributes.
    const QByteArray sidecar =
        testing::appleDoubleBytes({}, {{"com.apple.metadata:_kMDItemUserTags", tagList({"Orange\n7", "Draft"})}});
    const QByteArray copied = makeFile(folder, "copied.pdf");
    makeFile(folder, "._copied.pdf", sidecar);
    setAttribute(copied, ItemTagNames::xdgTagsAttribute, "Draft,linux");
    // The sidecar stands in for the missing Finder attribute alone; the comma-separated tags are
    // still merged in, with "Draft" kept once.
    EXPECT_EQ(ItemTagNames::read(copied), QStringList({"Orange", "Draft", "linux"}));

    const QByteArray retagged = makeFile(folder, "retagged.pdf");
    makeFile(folder, "._retagged.pdf", sidecar);
    setAttribute(retagged, ItemTagNames::finderTagsAttribute, tagList({"Green\n2"}));
    // The item's own "Green" wins outright: "Orange" and "Draft" from the sidecar are not added.
    EXPECT_EQ(ItemTagNames::read(retagged), QStringList({"Green"}));
}

} // namespace
} // namespace tarrowin
