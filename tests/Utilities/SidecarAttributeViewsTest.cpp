/*
 * Checks that Finder attributes stored in a "._" sidecar file show up in the views of the item
 * beside it. One test builds a sidecar from known parts, compares what the view reports, then sets
 * attributes on the item itself and expects those to win. The other reads sidecar samples from the
 * fixtures folder. In both, the item and its sidecar have to be on disk before the view is
 * requested.
 */
#include "Platform/AppleDoubleBuilder.h"
#include "Platform/PropertyListBuilder.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/FinderLabels.h"
#include "Utilities/FullAttributeView.h"
#include "Utilities/HfsResourceFork.h"
#include "Utilities/ItemFixture.h"

#include "Models/FinderTag.h"

#include <QFile>

#include <gtest/gtest.h>
#include <plist/plist.h>

namespace tarrowin {
namespace {

// Derived inside tarrowin, where testing means the project's own namespace; GoogleTest's is
// written with leading colons.
class SidecarAttributeViewsTest : public testing::ItemFixture {};

using testing::binaryPropertyList;
using testing::tagList;

// A file that can't be opened fails the test but still returns empty bytes, so later checks may
// fail as a result.
QByteArray fixture(const QString& relativePath) {
    QFile file(QStringLiteral(TARROWIN_FIXTURES_DIR "/") + relativePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// What macOS left on a volume without extended attributes shows in the views as if the item held it.
TEST_F(SidecarAttributeViewsTest, ShowWhatTheSidecarHoldsWhenTheItemHasNoAttributes) {
    const QList<FinderTag> labels = finderLabels(false);
    // The first label goes into the sidecar and the second onto the item, so the test can tell
    // which source a tag came from.
    ASSERT_GE(labels.size(), 2);
    const QByteArray fork = fixture(QStringLiteral("resource-forks/testfile.rsrc"));
    // The record's flag 0x0800 is what isStationary() reports below. Of the two tags, only the one
    // named after a known label is expected back; Unknown Tag is left out.
    const QByteArray sidecar = testing::appleDoubleBytes(
        finderRecord("TEXT", "ttxt", 0x0800),
        {{"com.apple.metadata:kMDItemFinderComment", binaryPropertyList(plist_new_string("From the share"))},
         {"com.apple.metadata:_kMDItemUserTags", tagList({labels[0].name().toUtf8() + "\n1", "Unknown Tag"})}},
        fork);
    write("copied.txt", "text");
    write("._copied.txt", sidecar);

    const auto view = system.finderAttributes(path("copied.txt"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->typeCode(), QStringLiteral("TEXT"));
    EXPECT_EQ(view->creatorCode(), QStringLiteral("ttxt"));
    EXPECT_TRUE(view->isStationary());
    EXPECT_EQ(view->comments(), QStringLiteral("From the share"));
    EXPECT_EQ(view->tags(), QSet<FinderTag>({labels[0]}));
    // The fork is kept in a part of its own in the sidecar, yet it must appear as an extended
    // attribute with the same bytes.
    EXPECT_TRUE(view->hasExtendedAttribute(QStringLiteral("com.apple.ResourceFork")));
    EXPECT_EQ(view->extendedAttribute(QStringLiteral("com.apple.ResourceFork")), fork);
    ASSERT_TRUE(view->resourceSize());
    EXPECT_EQ(view->resourceSize()->actual, fork.size());
    // The reader gets the item's path, not the sidecar's, and has to find the fork by itself.
    const auto reader = HfsResourceFork::forItem(at("copied.txt"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->resources(QStringLiteral("STR ")).size(), 4);

    // What was written to the item since takes precedence over the sidecar.
    setAttribute("copied.txt", "user.com.apple.FinderInfo", finderRecord("ttro", "ttxt", 0));
    setAttribute("copied.txt", "user.com.apple.metadata:kMDItemFinderComment",
                 binaryPropertyList(plist_new_string("Edited here")));
    // The item's tag list replaces the sidecar's and isn't merged with it, so only the second
    // label remains.
    setAttribute("copied.txt", "user.com.apple.metadata:_kMDItemUserTags",
                 tagList({labels[1].name().toUtf8() + "\n2"}));
    // Requests a new view, since the first one was made before the item had attributes.
    const auto edited = system.finderAttributes(path("copied.txt"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->typeCode(), QStringLiteral("ttro"));
    // The item's record has no flags set. It counts as a whole, so the sidecar's stationery flag
    // doesn't shine through.
    EXPECT_FALSE(edited->isStationary());
    EXPECT_EQ(edited->comments(), QStringLiteral("Edited here"));
    EXPECT_EQ(edited->tags(), QSet<FinderTag>({labels[1]}));
}

TEST_F(SidecarAttributeViewsTest, ShowTheFinderInformationOfARealSidecar) {
    // The item can be empty; the view needs it only to exist beside its sidecar.
    write("readme", "");
    write("._readme", fixture(QStringLiteral("appledouble/05_readme_TEXT-Rch_finderinfo-only_82-bytes.appledouble")));
    write("comment.html", "");
    write(
        "._comment.html",
        fixture(QStringLiteral("appledouble/06_html_TEXT-sfri_finder-comment_dropbox-attrs_lastuseddate.appledouble")));

    const auto readme = system.finderAttributes(path("readme"));
    ASSERT_TRUE(readme);
    EXPECT_EQ(readme->typeCode(), QStringLiteral("TEXT"));
    EXPECT_EQ(readme->creatorCode(), QStringLiteral("R*ch"));
    // This sample holds Finder information only, so the comment and the resource fork must be
    // absent, not empty.
    EXPECT_EQ(readme->comments(), std::nullopt);
    EXPECT_FALSE(readme->hasExtendedAttribute(QStringLiteral("com.apple.ResourceFork")));

    const auto html = system.finderAttributes(path("comment.html"));
    ASSERT_TRUE(html);
    EXPECT_EQ(html->creatorCode(), QStringLiteral("sfri"));
    EXPECT_EQ(html->comments(), QStringLiteral("http://liberatualma.com/"));
}

} // namespace
} // namespace tarrowin
