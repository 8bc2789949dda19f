/*
 * Exercises the command that opens a sheet for changing one of an item's dates: the picker when
 * its flag is false, the adjuster when it is true. Running it on the store makes the sheet appear
 * among the application's active windows, where the tests look for it. Saving puts a pending
 * change in the store only if the date differs in whole seconds. Tests wait for one sheet to leave
 * before they open the next, so a search cannot find the old one.
 */
#include "InfoWindow/UpdateDate.h"

#include "InfoWindow/DateAdjusterSheet.h"
#include "InfoWindow/DatePickerSheetController.h"
#include "InfoWindow/SectionHelpers.h"
#include "SectionFixture.h"
#include "Utilities/Files.h"

#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarrowin::testing {
namespace {

class UpdateDateTest : public ApplicationFixture {
protected:
    // The window goes into the state because the sheets take it as their parent.
    void show(const std::vector<Path>& paths) {
        InfoWindowState initial;
        initial.react(Initialized(paths));
        initial.react(WindowLoaded(&window));
        store = InfoWindowStore::create(initial);
        window.show();
    }
    // Scans the active windows until one is of the wanted type or the wait runs out, then gives
    // null. The sheet remains owned by the application's state.
    template <class Sheet> Sheet* openSheet() {
        Sheet* found = nullptr;
        waitUntil([&] {
            for (const auto& controller : delegate.reactor->currentState().activeWindows) {
                if ((found = qobject_cast<Sheet*>(controller.get()))) {
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    bool anySheetOpen() {
        QCoreApplication::processEvents();
        for (const auto& controller : delegate.reactor->currentState().activeWindows) {
            if (qobject_cast<DatePickerSheetController*>(controller.get()) ||
                qobject_cast<DateAdjusterSheet*>(controller.get())) {
                return true;
            }
        }
        return false;
    }

    QWidget window;
    std::shared_ptr<InfoWindowStore> store;
};

TEST_F(UpdateDateTest, ThePickerStartsOnTheDiskDateAndLeavesTheApplicationWhenCancelled) {
    const Path item = pathOf(file("picked"));
    show({item});
    // A pending date in January 1970, far from the one on disk, so the picker's starting value
    // shows which of the two it took.
    store->send(FieldUpdated(EditableField::modified, QVariant::fromValue(FileTime{86400, 0})));
    store->run(UpdateDate{EditableField::modified, false});
    auto* picker = openSheet<DatePickerSheetController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->sheet()->parentWidget(), &window);
    EXPECT_TRUE(picker->sheet()->isVisible());
    const QDateTime onDisk = Files::dates(item)->lastModified.toDateTime();
    // The sheet works in whole seconds, so the milliseconds are taken off: 12:00:05.678 becomes
    // 12:00:05.000.
    EXPECT_EQ(picker->chosenValue(), onDisk.addMSecs(-onDisk.time().msec()));

    const QDateTime before = store->currentState().lastUpdate;
    // QDateTime counts in milliseconds; without the pause the cancel could fall in the same one
    // and the strict comparison would fail.
    QTest::qWait(2);
    QTest::keyClick(picker->sheet(), Qt::Key_Escape);
    EXPECT_GT(store->currentState().lastUpdate, before);
    // Cancelling drops the sheet but not the change that was already pending.
    EXPECT_EQ(store->currentState().changes.count(EditableField::modified), 1U);
    EXPECT_TRUE(waitUntil([&] { return !anySheetOpen(); }));
}

TEST_F(UpdateDateTest, TheAdjusterShiftsTheAccessDateIntoAPendingChange) {
    const Path item = pathOf(file("adjusted"));
    show({item});
    store->run(UpdateDate{EditableField::accessed, true});
    auto* adjuster = openSheet<DateAdjusterSheet>();
    ASSERT_NE(adjuster, nullptr);
    EXPECT_EQ(adjuster->sheet()->findChild<QLabel*>(QStringLiteral("modalTitle"))->text(),
              QStringLiteral("Last Accessed Date"));
    adjuster->sheet()->findChild<QSpinBox*>(QStringLiteral("dayStepper"))->setValue(1);
    adjuster->applyAdjustment();
    // Read after the adjustment, so this also shows that the file itself keeps its date and the
    // shift exists only as a pending change.
    const QDateTime onDisk = Files::dates(item)->lastAccessed.toDateTime();
    const auto pending = fieldValueAs<FileTime>(store->currentState().changes.at(EditableField::accessed));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->toDateTime(), onDisk.addMSecs(-onDisk.time().msec()).addDays(1));
    EXPECT_TRUE(waitUntil([&] { return !anySheetOpen(); }));
}

TEST_F(UpdateDateTest, ASheetSavedUnchangedRecordsNoChangeThoughTheDiskHasSubSeconds) {
    const QString location = file("precise");
    // The first entry is the access time and the second the modification time, as utimensat
    // expects.
    const timespec times[2] = {{1700000000, 987654321}, {1700000100, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(location).constData(), times, 0), 0);
    const Path item = pathOf(location);
    show({item});

    store->run(UpdateDate{EditableField::modified, false});
    auto* picker = openSheet<DatePickerSheetController>();
    ASSERT_NE(picker, nullptr);
    // The picker holds 1700000100 while the disk has .123456789 more. That difference comes from
    // the sheet, not the user, and must not be recorded.
    picker->saveChanges();
    EXPECT_TRUE(store->currentState().changes.empty());
    EXPECT_TRUE(waitUntil([&] { return !anySheetOpen(); }));

    store->run(UpdateDate{EditableField::accessed, true});
    auto* adjuster = openSheet<DateAdjusterSheet>();
    ASSERT_NE(adjuster, nullptr);
    adjuster->applyAdjustment();
    EXPECT_TRUE(store->currentState().changes.empty());
    EXPECT_TRUE(waitUntil([&] { return !anySheetOpen(); }));

    // A date one second on is a change, in the whole seconds the sheet works in.
    store->run(UpdateDate{EditableField::modified, true});
    adjuster = openSheet<DateAdjusterSheet>();
    ASSERT_NE(adjuster, nullptr);
    adjuster->sheet()->findChild<QSpinBox*>(QStringLiteral("secondStepper"))->setValue(1);
    adjuster->applyAdjustment();
    const auto pending = pendingValue<FileTime>(store->currentState().changes, EditableField::modified);
    ASSERT_TRUE(pending);
    // 1700000100 on disk plus one step gives 1700000101; the fraction is dropped, not carried
    // over.
    EXPECT_EQ(*pending, (FileTime{1700000101, 0}));
    EXPECT_TRUE(waitUntil([&] { return !anySheetOpen(); }));
}

TEST_F(UpdateDateTest, NoSheetWithoutAShownItemOrWithoutItsDate) {
    NoBirthTimeFileSystem noBirthTimes;
    show({pathOf(file("unborn"), noBirthTimes)});
    // This file system reports no creation date, and a name is not a date at all, so neither
    // command has anything to open a sheet with.
    store->run(UpdateDate{EditableField::created, false});
    store->run(UpdateDate{EditableField::name, false});
    InfoWindowState nothingShown = store->currentState();
    nothingShown.displayed = -1;
    // Executed directly with the altered state, because the store's own state still displays the
    // item.
    UpdateDate{EditableField::modified, true}.execute(nothingShown, store);
    // The condition never holds, so events run for the full 50 ms and a sheet that comes late
    // would still be seen.
    waitUntil([] { return false; }, 50);
    EXPECT_FALSE(anySheetOpen());
    EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty());
}

} // namespace
} // namespace tarrowin::testing
