/*
 * Checks what the permissions section shows for real files with known modes, owners and groups.
 * The fixture builds the section in a container, and show() gives it a store and draws it.
 * Expected owners and groups are read through the shown path's own file system. The popups only
 * display: they are disabled, and a choice forced on the owner or group leaves no pending change.
 */
#include "InfoWindow/PermissionsController.h"

#include "InfoWindow/InfoWindowEvents.h"
#include "SectionFixture.h"
#include "Utilities/PosixFileAttributeView.h"
#include "Utilities/SystemInfo.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace tarrowin::testing {
namespace {

class PermissionsControllerTest : public SectionFixture<PermissionsController> {
protected:
    QComboBox* popup(const char* name) { return child<QComboBox>(name); }
    bool markerShown(const char* name) { return shown(name); }
    // Qt emits activated only when a user picks an entry, so it is emitted by hand after the index
    // is set. This also works on a disabled box.
    static void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static QStringList titles(QComboBox* box) {
        QStringList result;
        for (int index = 0; index < box->count(); ++index) {
            result.append(box->itemText(index));
        }
        return result;
    }
};

TEST_F(PermissionsControllerTest, AccessPopupsCountTheReadAndWriteBitsOfEachClass) {
    // A mode and the number of read and write bits it gives each class. For 0062 the owner has
    // none, the group has both (6) and everyone has write alone (2), hence 0, 2, 1.
    struct Case {
        mode_t mode;
        int owner, group, everyone;
    };
    for (const Case& example : {Case{0644, 2, 1, 1}, Case{0200, 1, 0, 0}, Case{0062, 0, 2, 1}, Case{0000, 0, 0, 0}}) {
        const QString location = file(QStringLiteral("mode-%1").arg(example.mode, 0, 8));
        // Set explicitly, since the mode of a newly created file depends on the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(location).constData(), example.mode), 0);
        show({pathOf(location)});
        EXPECT_EQ(popup("ownerPermissionsPopup")->currentData(PermissionsController::tagRole).toInt(), example.owner)
            << example.mode;
        EXPECT_EQ(popup("groupPermissionsPopup")->currentData(PermissionsController::tagRole).toInt(), example.group)
            << example.mode;
        EXPECT_EQ(popup("globalPermissionsPopup")->currentData(PermissionsController::tagRole).toInt(),
                  example.everyone)
            << example.mode;
    }
    // Without a role, itemData reads Qt::UserRole, which holds mode bits here, not the count:
    // 0x180 is octal 0600, read and write for the owner, and 0x4 is read for everyone.
    EXPECT_EQ(popup("ownerPermissionsPopup")->itemData(2).toLongLong(), 0x180);
    EXPECT_EQ(popup("globalPermissionsPopup")->itemData(1).toLongLong(), 0x4);
    EXPECT_FALSE(markerShown("ownerPermissionsChangedMarker"));
    for (const char* name : {"ownerPermissionsPopup", "groupPermissionsPopup", "globalPermissionsPopup"}) {
        EXPECT_FALSE(popup(name)->isEnabled()) << name << " offers a choice Apply would drop";
    }
}

TEST_F(PermissionsControllerTest, OwnerPopupListsTheOwnerOnDiskThenRootThenTheOthers) {
    show({pathOf(file("owned"))});
    const auto posix =
        store->currentState().shownPath()->fileSystem().posixAttributes(*store->currentState().shownPath());
    ASSERT_TRUE(posix);
    QComboBox* owner = popup("ownerPopup");
    // Entries 0 and 2 are read below and the remaining users start at 4, so a shorter list must
    // end the test here.
    ASSERT_GE(owner->count(), 4);
    EXPECT_EQ(owner->itemText(0), posix->owner());
    EXPECT_EQ(owner->itemText(2), QStringLiteral("root"));
    EXPECT_EQ(owner->currentIndex(), 0);
    const QStringList others = titles(owner).mid(4);
    EXPECT_FALSE(others.contains(posix->owner()));
    EXPECT_FALSE(others.contains(QStringLiteral("root")));
    // The owner and root are left out of the remaining users. With 30 users that leaves 28, or 29
    // when root is itself the owner.
    EXPECT_EQ(others.size(), SystemInfo::allUsers()->size() - (posix->owner() == QStringLiteral("root") ? 1 : 2));
}

TEST_F(PermissionsControllerTest, GroupPopupIsSortedAndAlwaysHoldsTheItemsGroup) {
    show({pathOf(file("grouped"))});
    const auto posix =
        store->currentState().shownPath()->fileSystem().posixAttributes(*store->currentState().shownPath());
    QComboBox* group = popup("groupPopup");
    const QStringList listed = titles(group);
    QStringList sorted = listed;
    // Sorts by QString's own comparison, which goes by character code and not by locale, so
    // capitals come before small letters.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(listed, sorted);
    EXPECT_EQ(group->currentText(), posix->group());
}

TEST_F(PermissionsControllerTest, OwnerAndGroupShowWhatIsOnDiskAndTakeNoChoice) {
    show({pathOf(file("kept"))});
    for (const char* name : {"ownerPopup", "groupPopup"}) {
        QComboBox* box = popup(name);
        // A second entry is needed, or there would be nothing different to choose.
        ASSERT_GT(box->count(), 1) << name;
        const QString onDisk = box->currentText();
        EXPECT_FALSE(box->isEnabled()) << name << " offers a choice Apply would refuse";
        // Takes the first entry, or the last when the first is current, so the choice always
        // differs from what is on disk.
        choose(box, box->currentIndex() == 0 ? box->count() - 1 : 0);
        EXPECT_TRUE(store->currentState().changes.empty()) << name;
        // The forced choice is still in the box; drawing again must bring back the value on disk.
        redraw();
        EXPECT_EQ(box->currentText(), onDisk) << name;
    }
    EXPECT_FALSE(markerShown("ownerChangedMarker"));
    EXPECT_FALSE(markerShown("groupChangedMarker"));
}

TEST_F(PermissionsControllerTest, NothingShownChangesNothingAndAGoneItemClearsThePopups) {
    const QString location = file("soon-gone");
    show({pathOf(location)});
    InfoWindowState trashed = store->currentState();
    trashed.displayed = -1;
    // The altered state is passed directly, as redraw() would take the store's, where the item is
    // still displayed. The popups keep their entries.
    section->update(trashed);
    EXPECT_GT(popup("ownerPopup")->count(), 0);

    ASSERT_TRUE(QFile::remove(location));
    // The store still displays the path, but its attributes can no longer be read, so the popups
    // must empty and not keep the old values.
    redraw();
    EXPECT_EQ(popup("ownerPopup")->count(), 0);
    EXPECT_FALSE(popup("ownerPopup")->isEnabled());
    EXPECT_EQ(popup("ownerPermissionsPopup")->currentIndex(), -1);
    EXPECT_FALSE(popup("groupPopup")->isEnabled());
}

} // namespace
} // namespace tarrowin::testing
