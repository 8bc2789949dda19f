/*
 * Drives a FinderAttributesController through the fixture's store and reads the outcome back from
 * its widgets. A test writes files with extended attributes to the scratch folder and passes their
 * paths to show, which displays the first of them. To look at another item it sends
 * SelectedPathUpdated and then calls redraw, since the widgets are checked only after that.
 * Pending edits are read from the store's changes, so a test can tell a value that is merely
 * displayed from one that Apply would write.
 */
#include "InfoWindow/FinderAttributesController.h"

#include "SectionFixture.h"
#include "Utilities/Files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tarrowin::testing {
namespace {

using FinderAttributesControllerTest = SectionFixture<FinderAttributesController>;

QString text(QLabel* label) { return label->text(); }

// The selection goes from file to folder and back to the file: the first step shows that the fork
// rows go away, the last that hiding them was not for good.
TEST_F(FinderAttributesControllerTest, AFolderHidesTheForkFactsAndARegularFileShowsThemAgain) {
    const QString coded = file("coded.txt", "twelve bytes");
    setCodes(coded, "TEXT", "ttxt");
    const Path folderItem = pathOf(directory("folder"));
    show({pathOf(coded), folderItem});
    EXPECT_TRUE(shown("dataForkSizeField"));
    EXPECT_TRUE(shown("versionField"));
    EXPECT_EQ(child<QComboBox>("typeCodeField")->currentText(), QStringLiteral("TEXT"));
    EXPECT_EQ(child<QComboBox>("creatorCodeField")->currentText(), QStringLiteral("ttxt"));
    EXPECT_FALSE(child<QComboBox>("typeCodeField")->isEnabled());
    // The content "twelve bytes" is 6 + 1 + 5 = 12 bytes long, so the label has to hold "12". Only
    // that part is compared, which leaves the unit and the rest of the wording free.
    EXPECT_TRUE(text(child<QLabel>("dataForkSizeField")).contains(QStringLiteral("12")))
        << text(child<QLabel>("dataForkSizeField")).toStdString();
    EXPECT_EQ(text(child<QLabel>("resourceForkSizeField")), QStringLiteral("No resource fork"));
    EXPECT_EQ(text(child<QLabel>("versionField")), QStringLiteral("<no version information available>"));
    EXPECT_EQ(child<QComboBox>("backupDatePopup")->itemText(0), QStringLiteral("No Backup Date"));
    EXPECT_TRUE(child<QPushButton>("copyCodesButton")->isEnabled());

    store->send(SelectedPathUpdated(folderItem));
    redraw();
    // The captions are checked along with their values, or a folder could be left with a caption
    // that has nothing beside it.
    for (const char* hidden : {"dataForkSizeLabel", "dataForkSizeField", "resourceForkSizeLabel",
                               "resourceForkSizeField", "versionLabel", "versionField"}) {
        EXPECT_FALSE(shown(hidden)) << hidden;
    }
    EXPECT_FALSE(child<QComboBox>("typeCodeField")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("creatorCodeField")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("copyCodesButton")->isEnabled()) << "a folder has no codes to take either";
    // Disabled, the code controls keep nothing of the file shown before.
    EXPECT_TRUE(child<QComboBox>("typeCodeField")->currentText().isEmpty());
    EXPECT_TRUE(child<QComboBox>("creatorCodeField")->currentText().isEmpty());
    EXPECT_FALSE(shown("typeCodeChangedMarker"));

    store->send(SelectedPathUpdated(pathOf(coded)));
    redraw();
    EXPECT_TRUE(child<QPushButton>("copyCodesButton")->isEnabled());
    EXPECT_TRUE(shown("dataForkSizeField"));
    EXPECT_TRUE(shown("versionField"));
}

TEST_F(FinderAttributesControllerTest, CodesOnDiskStayShownWhileAClonedCodeIsPending) {
    const Path plain = pathOf(file("plain"));
    show({plain});
    // A file without a Finder information record shows four dashes for each code rather than an
    // empty field.
    EXPECT_EQ(child<QComboBox>("typeCodeField")->currentText(), QStringLiteral("----"));
    EXPECT_EQ(child<QComboBox>("creatorCodeField")->currentText(), QStringLiteral("----"));
    store->send(FieldUpdated(EditableField::typeCode, FieldValue(QStringLiteral("APPL"))));
    // Makes sure the edit really is pending. Without this, the checks below would also pass if the
    // store had dropped the event.
    ASSERT_EQ(store->currentState().changes.size(), 1U);
    redraw();
    EXPECT_EQ(child<QComboBox>("typeCodeField")->currentText(), QStringLiteral("----"));
    EXPECT_FALSE(shown("typeCodeChangedMarker"));
}

TEST_F(FinderAttributesControllerTest, AResourceForkGivesTheVersionAndItsSize) {
    const QString location = file("versioned");
    // The resource carries a short and a long version text. The label must equal the short one,
    // "3.2.1", and not "3.2.1, Example".
    const QByteArray fork = resourceFork({{"vers", versionResource("3.2.1", "3.2.1, Example")}});
    setAttribute(location, "user.com.apple.ResourceFork", fork);
    show({pathOf(location)});
    EXPECT_EQ(text(child<QLabel>("versionField")), QStringLiteral("3.2.1"));
    // The expected size is that of the whole fork as built above, not just of the version text
    // inside it.
    EXPECT_TRUE(text(child<QLabel>("resourceForkSizeField")).contains(QString::number(fork.size())))
        << text(child<QLabel>("resourceForkSizeField")).toStdString();
}

TEST_F(FinderAttributesControllerTest, AnAttachedCommentMovesIntoTheFinderCommentOnce) {
    const QString old = file("old-commented");
    // The bytes E2 80 94 are the UTF-8 form of U+2014, so this text equals `migrated` below once
    // it is decoded.
    setAttribute(old, "user.com.apple.ResourceFork",
                 resourceFork({{"CEKI", QByteArray("Written in 1996 \xE2\x80\x94 still here")}}));
    const QString kept = file("kept-commented");
    setAttribute(kept, "user.com.apple.ResourceFork", resourceFork({{"CEKI", QByteArray("attached")}}));
    // Set before show, so that the item already has a Finder comment when its attached one is
    // found. The existing comment has to win.
    Files::setComment(pathOf(kept), QStringLiteral("the Finder comment"));
    const QString broken = file("broken-commented");
    // C3 opens a two-byte UTF-8 sequence, but the space after it cannot continue one, so this text
    // does not decode.
    setAttribute(broken, "user.com.apple.ResourceFork", resourceFork({{"CEKI", QByteArray("bad \xC3 utf-8")}}));

    show({pathOf(old), pathOf(kept), pathOf(broken)});
    const QString migrated = QStringLiteral("Written in 1996 \u2014 still here");
    EXPECT_EQ(text(child<QLabel>("commentsField")), migrated);
    // The label is checked at once, but the comment may reach the disk later, so the test waits
    // for it.
    ASSERT_TRUE(waitFor([&] { return Files::comment(pathOf(old)) == migrated; }));

    store->send(SelectedPathUpdated(pathOf(kept)));
    redraw();
    EXPECT_EQ(text(child<QLabel>("commentsField")), QStringLiteral("the Finder comment"));

    store->send(SelectedPathUpdated(pathOf(broken)));
    redraw();
    EXPECT_TRUE(text(child<QLabel>("commentsField")).isEmpty());
    // The condition never holds, so this simply lets 50 ms pass. A late write of the broken
    // comment would then be seen by the check that follows.
    waitUntil([] { return false; }, 50);
    EXPECT_FALSE(Files::comment(pathOf(broken)).has_value());
}

TEST_F(FinderAttributesControllerTest, TheFlagsShowWhatIsOnDiskAndIgnoreClicks) {
    const QString location = file("lockable");
    // The record is 32 bytes: 8 for the two codes, 2 for the flags and 22 of filling. The flag
    // bytes 08 00 read as 0x0800, the stationery flag, so just that box is expected to be ticked.
    setAttribute(location, "user.com.apple.FinderInfo",
                 QByteArray::fromHex("0000000000000000") + QByteArray::fromHex("0800") + QByteArray(22, '\0'));
    show({pathOf(location)});
    EXPECT_FALSE(child<QCheckBox>("nameLockedCheckbox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("stationaryCheckbox")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("lockedCheckbox")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("aliasCheckbox")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("packageCheckbox")->isChecked());

    // No writer takes the locks or the stationery flag: a click must not become a change Apply refuses.
    for (const char* name : {"nameLockedCheckbox", "lockedCheckbox", "stationaryCheckbox"}) {
        auto* checkbox = child<QCheckBox>(name);
        const bool before = checkbox->isChecked();
        EXPECT_FALSE(checkbox->isEnabled()) << name;
        QTest::mouseClick(checkbox, Qt::LeftButton);
        EXPECT_EQ(checkbox->isChecked(), before) << name;
    }
    EXPECT_TRUE(store->currentState().changes.empty());

    // The alias box states a fact about the item, so a click must neither tick it nor leave a
    // pending change.
    QTest::mouseClick(child<QCheckBox>("aliasCheckbox"), Qt::LeftButton);
    EXPECT_FALSE(child<QCheckBox>("aliasCheckbox")->isChecked());
    EXPECT_TRUE(store->currentState().changes.empty());

    const Path link = pathOf(QDir(folder).filePath("link"));
    // The new link points at the file used above, whose alias box was clear. A ticked box
    // therefore comes from the link itself and not from its target.
    ASSERT_TRUE(QFile::link(QDir(folder).filePath("lockable"), link.url().path()));
    show({link});
    EXPECT_TRUE(child<QCheckBox>("aliasCheckbox")->isChecked());
    EXPECT_FALSE(shown("versionField"));
}

} // namespace
} // namespace tarrowin::testing
