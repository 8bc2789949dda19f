/*
 * Checks the flag check boxes against two sources: what the disk says about the displayed item and
 * what is pending in the store. A click on an editable box sends a change to the store, and after
 * a redraw the marker beside the box tells whether its value is pending. The tests also cover the
 * moves between items and the states in which there is nothing to read.
 */
#include "InfoWindow/FlagAttributesController.h"

#include "InfoWindow/InfoWindowEvents.h"
#include "SectionFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace tarrowin::testing {
namespace {

class FlagAttributesControllerTest : public SectionFixture<FlagAttributesController> {
protected:
    QCheckBox* checkbox(const char* name) { return child<QCheckBox>(name); }
    bool markerShown(const char* name) { return shown(name); }
};

TEST_F(FlagAttributesControllerTest, TickingAFlagIsAPendingChangeUntilItIsUntickedAgain) {
    show({pathOf(file("visible.txt"))});
    EXPECT_FALSE(checkbox("invisibleCheckbox")->isChecked());
    EXPECT_FALSE(markerShown("invisibleMarker"));

    checkbox("invisibleCheckbox")->click();
    ASSERT_EQ(store->currentState().changes.count(EditableField::invisible), 1U);
    EXPECT_EQ(store->currentState().changes.at(EditableField::invisible), FieldValue(true));
    redraw();
    EXPECT_TRUE(checkbox("invisibleCheckbox")->isChecked());
    EXPECT_TRUE(markerShown("invisibleMarker"));
    // Each marker follows its own field, so a pending invisible flag must not light the one for
    // the extension.
    EXPECT_FALSE(markerShown("extensionHiddenMarker"));

    // The second click brings back the value on disk. The entry has to leave the map altogether; a
    // stored false would still count as an edit.
    checkbox("invisibleCheckbox")->click();
    EXPECT_TRUE(store->currentState().changes.empty());
    redraw();
    EXPECT_FALSE(checkbox("invisibleCheckbox")->isChecked());
    EXPECT_FALSE(markerShown("invisibleMarker"));

    checkbox("extensionHiddenCheckbox")->click();
    EXPECT_EQ(store->currentState().changes.at(EditableField::hiddenExtension), FieldValue(true));
}

TEST_F(FlagAttributesControllerTest, ShowsTheDiskForEachItemAndIgnoresClicksOnTheCustomIcon) {
    // The leading dot alone makes this item invisible; no attribute is set on it.
    const Path hidden = pathOf(file(".hidden-item"));
    const Path plain = pathOf(file("plain"));
    show({hidden, plain});
    EXPECT_TRUE(checkbox("invisibleCheckbox")->isChecked());
    EXPECT_FALSE(checkbox("customIconCheckbox")->isChecked());
    QTest::mouseClick(checkbox("customIconCheckbox"), Qt::LeftButton);
    EXPECT_FALSE(checkbox("customIconCheckbox")->isChecked());
    EXPECT_TRUE(store->currentState().changes.empty());

    // Leaves an edit pending on the hidden item. Neither the tick nor its marker may carry over to
    // the plain one selected next.
    checkbox("extensionHiddenCheckbox")->click();
    store->send(SelectedPathUpdated(plain));
    redraw();
    EXPECT_FALSE(checkbox("invisibleCheckbox")->isChecked());
    EXPECT_FALSE(checkbox("extensionHiddenCheckbox")->isChecked());
    EXPECT_FALSE(markerShown("extensionHiddenMarker"));
}

TEST_F(FlagAttributesControllerTest, NothingShownAndAGoneItemShowsNoOldValues) {
    const QString location = file(".gone");
    show({pathOf(location)});
    ASSERT_TRUE(checkbox("invisibleCheckbox")->isChecked());

    InfoWindowState trashed = store->currentState();
    // An index of -1 means that no item is displayed. The state is a copy handed straight to the
    // section, so the store still has its item, and the boxes must stay as they were.
    trashed.displayed = -1;
    section->update(trashed);
    EXPECT_TRUE(checkbox("invisibleCheckbox")->isChecked());

    // Now the item is still displayed but its file is gone: the box must be cleared and disabled
    // instead of keeping the old tick.
    ASSERT_TRUE(QFile::remove(location));
    redraw();
    EXPECT_FALSE(checkbox("invisibleCheckbox")->isChecked());
    EXPECT_FALSE(checkbox("invisibleCheckbox")->isEnabled());
}

} // namespace
} // namespace tarrowin::testing
