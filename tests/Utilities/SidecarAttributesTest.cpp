/*
 * Checks sidecar support through the file system's own calls: all, basic and Finder attributes
 * fall back to the "._" file for what the item lacks. An update through an editable copy then
 * lands on the item and leaves the sidecar alone. placeBeside puts a sample and its item into the
 * scratch folder before each such request.
 */
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/Files.h"
#include "Utilities/FullAttributeView.h"
#include "Utilities/ItemFixture.h"
#include "Utilities/MutableAppleAttributes.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tarrowin;

namespace {

class SidecarAttributesTest : public tarrowin::testing::ItemFixture {
protected:
    // An item beside a real sidecar, the way a copy from a FAT disk arrives.
    void placeBeside(const QByteArray& item, const QString& fixturePrefix) {
        const QDir fixtures(QStringLiteral(TARROWIN_FIXTURES_DIR "/appledouble"));
        const QStringList found = fixtures.entryList({fixturePrefix + QStringLiteral("*")});
        // A prefix must pick exactly one sample, as a second match would make the choice depend on
        // the listing order. A failure here ends only this helper, and the test goes on without
        // the item.
        ASSERT_EQ(found.size(), 1) << fixturePrefix.toStdString();
        QFile sidecar(fixtures.filePath(found.first()));
        ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
        write("._" + item, sidecar.readAll());
        write(item, "contents");
    }
};

} // namespace

TEST_F(SidecarAttributesTest, AttributesTheItemLacksComeFromItsSidecar) {
    placeBeside("page.html", QStringLiteral("06_"));
    const auto view = system.allAttributes(path("page.html"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->comments(), QStringLiteral("http://liberatualma.com/"));
    EXPECT_EQ(view->typeCode(), QStringLiteral("TEXT"));
    EXPECT_EQ(view->creatorCode(), QStringLiteral("sfri"));

    placeBeside("shot.png", QStringLiteral("07_"));
    // A flag in the sidecar's Finder record also reaches the basic attributes, not just the Finder
    // ones.
    EXPECT_TRUE(system.basicAttributes(path("shot.png"))->isExtensionHidden());

    placeBeside("docs", QStringLiteral("09_"));
    EXPECT_EQ(
        system.finderAttributes(path("docs"))->extendedAttribute(QStringLiteral("com.apple.ResourceFork"))->size(),
        575);
    // The fork exists only inside the sidecar, and its length of 575 is given for both parts of
    // the size.
    EXPECT_EQ(system.finderAttributes(path("docs"))->resourceSize(), (FileSize{575, 575}));
}

TEST_F(SidecarAttributesTest, WritesGoToTheItemAndThenTakePrecedence) {
    placeBeside("page.html", QStringLiteral("06_"));
    // The copy starts with the sidecar's values, so the codes cleared below are ones it really
    // held.
    MutableAppleAttributes copy(*system.finderAttributes(path("page.html")));
    copy.setComments(QStringLiteral("mine now"));
    // Clearing must leave a trace on the item. If the update merely dropped the attribute, the
    // next view would fall back to the sidecar and show TEXT and sfri again.
    copy.setTypeCode(std::nullopt);
    copy.setCreatorCode(std::nullopt);
    system.updateFinderAttributes(path("page.html"), copy);
    EXPECT_EQ(Files::comment(path("page.html")), QStringLiteral("mine now"));
    // Cleared codes stay cleared although the sidecar still holds the old ones.
    const auto view = system.finderAttributes(path("page.html"));
    EXPECT_FALSE(view->typeCode().has_value());
    EXPECT_FALSE(view->creatorCode().has_value());
    EXPECT_EQ(read("._page.html").size(), 4096) << "the sidecar is only read";
}
