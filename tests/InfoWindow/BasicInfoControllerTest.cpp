/*
 * Drives the basic section of an info window through its widgets and checks what they show and
 * which changes become pending in the store. Tests show items, find widgets by object name, set
 * values and emit the signals that a user's action would cause; after a change to the store,
 * redraw() brings the widgets up to date. Total sizes arrive from the background and are kept in
 * knownSizes(), so tests that need a fresh calculation first remove the entry and then wait with
 * waitFor. A file system that holds back its totals makes the timing of that work testable.
 */
#include "InfoWindow/BasicInfoController.h"

#include "Components/TokenField.h"
#include "InfoWindow/DateAdjusterSheet.h"
#include "InfoWindow/DatePickerSheetController.h"
#include "SectionFixture.h"
#include "Utilities/DateHelpers.h"
#include "Utilities/Files.h"
#include "Utilities/KnownSizes.h"

#include <QAccessible>
#include <QComboBox>
#include <QTest>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include <atomic>
#include <chrono>
#include <thread>

namespace tarrowin::testing {
namespace {

class BasicInfoControllerTest : public SectionFixture<BasicInfoController> {
protected:
    void SetUp() override {
        // The base must run first, since the next line uses the section. The window is passed as a
        // function that captures the fixture, and the sheet test later looks for its sheets among
        // the container's children.
        SectionFixture::SetUp();
        section->setWindow([this] { return &container; });
    }
};

// Formats a date the way the pop-ups should, with the same helper, so the expected text follows
// the machine's locale.
QString medium(const FileTime& date) {
    return DateHelpers::string(date.toDateTime(), DateStyle::Medium, DateStyle::Medium);
}

// Acts as a user's choice. Setting the index in code does not emit activated, so it is sent by
// hand, after the index so that a handler reading the current index finds the new one. The signal
// goes out even when the row was already current.
void choose(QComboBox* popup, int index) {
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

// Rows that do not apply are hidden in the pop-up's view and not removed, so row numbers such as 3
// for copying a date stay the same. The view must be a QListView, as the cast is not checked.
bool rowShown(QComboBox* popup, int row) { return !qobject_cast<QListView*>(popup->view())->isRowHidden(row); }

TEST_F(BasicInfoControllerTest, NameKindAndLocationWithAPendingNameKeepingTheTitle) {
    const Path item = pathOf(file("report.txt", "some text"));
    show({item});
    EXPECT_EQ(child<QLineEdit>("nameField")->text(), QStringLiteral("report.txt"));
    EXPECT_EQ(container.windowTitle(), QStringLiteral("report.txt"));
    EXPECT_FALSE(child<QLabel>("kindLabel")->text().isEmpty());
    const QString volume = item.fileSystem().volumeName(item).value_or(QStringLiteral("Unknown"));
    // The folder's leading slash is the separator: volume "Disk" and folder "/tmp/x" would read
    // "Disk/tmp/x".
    EXPECT_EQ(child<QLabel>("locationField")->text(), volume + folder);
    EXPECT_FALSE(child<QLabel>("iconButton")->pixmap().isNull());

    child<QLineEdit>("nameField")->setText(QStringLiteral("renamed.txt"));
    // Qt sends this on Return or when the field loses focus, not on setText, so the test emits it.
    emit child<QLineEdit>("nameField")->editingFinished();
    EXPECT_EQ(store->currentState().changes.at(EditableField::name), FieldValue(QStringLiteral("renamed.txt")));
    redraw();
    EXPECT_EQ(child<QLineEdit>("nameField")->text(), QStringLiteral("renamed.txt"));
    EXPECT_TRUE(shown("nameModifiedMarker"));
    // The title keeps the name on disk while the new one is only pending.
    EXPECT_EQ(container.windowTitle(), QStringLiteral("report.txt"));

    const Path root = pathOf(QStringLiteral("/"));
    // A known total keeps the section from walking the whole disk in the background.
    knownSizes().setValue(root, FileSize{0, 0});
    show({root});
    EXPECT_EQ(child<QLabel>("locationField")->text(), root.fileSystem().volumeName(root).value_or(QString()) + "/");
    // The root folder is named by its path: leaving its name field unchanged is no rename.
    EXPECT_EQ(child<QLineEdit>("nameField")->text(), QStringLiteral("/"));
    emit child<QLineEdit>("nameField")->editingFinished();
    EXPECT_TRUE(store->currentState().changes.empty());

    InfoWindowState nothingShown = store->currentState();
    // No path is at index -1. An update in that state must leave the title alone.
    nothingShown.displayed = -1;
    section->update(nothingShown);
    EXPECT_EQ(container.windowTitle(), QStringLiteral("/"));
}

TEST_F(BasicInfoControllerTest, DatePopupsShowTheDatesAndTheirChoicesBecomePendingChanges) {
    const Path item = pathOf(file("dated"));
    show({item});
    const auto dates = Files::dates(item);
    // The rest of the test needs a creation date, so the scratch folder's file system has to
    // record one.
    ASSERT_TRUE(dates && dates->creation);
    auto* modified = child<QComboBox>("modifiedField");
    auto* accessed = child<QComboBox>("accessedField");
    // Row 0 is the date now shown, and row 3 offers a copy of another date, with that date in its
    // text.
    EXPECT_EQ(modified->itemText(0), medium(dates->lastModified));
    EXPECT_EQ(modified->currentIndex(), 0);
    EXPECT_EQ(modified->itemText(3), "Copy from Creation Date (" + medium(*dates->creation) + ")");
    EXPECT_TRUE(rowShown(modified, 3));
    // No writer removes an access date or sets a creation date: no "None", and the Created pop-up only shows.
    EXPECT_EQ(accessed->count(), 7);
    EXPECT_EQ(accessed->findText(QStringLiteral("None")), -1);
    EXPECT_FALSE(child<QComboBox>("createdField")->isEnabled());
    EXPECT_EQ(child<QComboBox>("createdField")->itemText(0), medium(*dates->creation));

    // Choosing the date already shown must not record a change.
    choose(modified, 0);
    EXPECT_TRUE(store->currentState().changes.empty());

    choose(modified, 3);
    // The pending value is the exact FileTime from disk, not the pop-up's rounded text.
    EXPECT_EQ(store->currentState().changes.at(EditableField::modified), QVariant::fromValue(*dates->creation));
    redraw();
    EXPECT_EQ(modified->itemText(0), medium(*dates->creation));
    EXPECT_TRUE(shown("modifiedModifiedMarker"));
    // The accessed pop-up copies from the pending modification date.
    EXPECT_EQ(accessed->itemData(3), QVariant::fromValue(*dates->creation));

    // A second of slack lets the chosen time be held in coarser steps than the clock without
    // falling before this moment.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    choose(accessed, 2);
    const auto now = fieldValueAs<FileTime>(store->currentState().changes.at(EditableField::accessed));
    ASSERT_TRUE(now);
    EXPECT_GE(now->toDateTime(), before);
    redraw();
    EXPECT_TRUE(shown("accessedModifiedMarker"));
}

TEST_F(BasicInfoControllerTest, AnItemWithoutCreationDateSaysSoAndOffersNoCopyOfIt) {
    // This item comes from a file system without creation dates, the other from the usual one. The
    // first is displayed at the start, so the test can move from a missing date to a known one.
    const Path bornUnknown = pathOf(file("unborn"), noBirthTimes);
    const Path born = pathOf(file("born"));
    show({bornUnknown, born});
    auto* created = child<QComboBox>("createdField");
    auto* modified = child<QComboBox>("modifiedField");
    EXPECT_EQ(created->itemText(0), QStringLiteral("No Created Date"));
    EXPECT_FALSE(created->isEnabled());
    EXPECT_FALSE(rowShown(modified, 3));

    // Moving on must bring the hidden copy row back, while the Created pop-up stays disabled.
    store->send(SelectedPathUpdated(born));
    redraw();
    EXPECT_FALSE(created->isEnabled());
    EXPECT_NE(created->itemText(0), QStringLiteral("No Created Date"));
    EXPECT_TRUE(rowShown(modified, 3));
}

TEST_F(BasicInfoControllerTest, SetAndAdjustOpenTheSheetsOnTheDateOnDisk) {
    const Path item = pathOf(file("sheeted"));
    show({item});
    const auto dates = Files::dates(item);
    // Makes the pending date differ from the one on disk, so the check below can tell which of
    // them the sheet opened on.
    store->send(FieldUpdated(EditableField::modified, QVariant::fromValue(FileTime{1'000'000'000, 0})));
    redraw();

    choose(child<QComboBox>("modifiedField"), 5);
    DatePickerSheetController* picker = nullptr;
    // The sheet may appear only after events have run, so the condition searches again each time
    // and keeps what it found in picker.
    ASSERT_TRUE(waitFor([&] { return (picker = container.findChild<DatePickerSheetController*>()) != nullptr; }));
    EXPECT_TRUE(picker->sheet()->isVisible());
    EXPECT_EQ(picker->field(), EditableField::modified);
    // The sheet works in whole seconds, so the milliseconds are taken off: 12:00:05.250 becomes
    // 12:00:05.000.
    EXPECT_EQ(picker->chosenValue(),
              dates->lastModified.toDateTime().addMSecs(-dates->lastModified.toDateTime().time().msec()));

    const QDateTime redrawnBefore = store->currentState().lastUpdate;
    picker->abortChanges();
    EXPECT_GE(store->currentState().lastUpdate, redrawnBefore);
    // Aborting drops the sheet's own choice, not the change that was pending before it opened.
    EXPECT_EQ(store->currentState().changes.count(EditableField::modified), 1U);
    EXPECT_FALSE(picker->sheet()->isVisible());
    // Deleting the picker also takes it out of the container's children before the next sheet
    // opens.
    delete picker;

    choose(child<QComboBox>("accessedField"), 6);
    DateAdjusterSheet* adjuster = nullptr;
    ASSERT_TRUE(waitFor([&] { return (adjuster = container.findChild<DateAdjusterSheet*>()) != nullptr; }));
    // The title label belongs to the sheet's widget, not to the adjuster object, so it must be
    // looked up there.
    EXPECT_EQ(adjuster->findChild<QLabel*>("modalTitle"), nullptr);
    EXPECT_EQ(adjuster->sheet()->findChild<QLabel*>("modalTitle")->text(), QStringLiteral("Last Accessed Date"));
    adjuster->applyAdjustment();
    // Unadjusted, the date is the disk's in the sheet's whole seconds: no change.
    EXPECT_EQ(store->currentState().changes.count(EditableField::accessed), 0U);
}

TEST_F(BasicInfoControllerTest, TotalSizeIsCalculatedInTheBackgroundCachedAndNeverShownForAnotherItem) {
    const Path small = pathOf(file("small", QByteArray(10, 'x')));
    const Path large = pathOf(file("large", QByteArray(5000, 'x')));
    // A size known from before would be shown at once, and there would be no calculation to
    // observe.
    knownSizes().remove(small);
    knownSizes().remove(large);
    show({small, large});
    auto* size = child<QLabel>("totalSizeField");
    EXPECT_EQ(size->text(), QStringLiteral("Calculating..."));
    // Before the small file's size arrives the window moves on to the large one.
    store->send(SelectedPathUpdated(large));
    redraw();
    ASSERT_TRUE(waitFor([&] { return knownSizes().value(large).has_value(); }));
    // The thousands separator depends on the locale, so both forms are accepted.
    EXPECT_TRUE(size->text().contains(QStringLiteral("5,000")) || size->text().contains(QStringLiteral("5000")))
        << size->text().toStdString();
    // Gives a late result for the small file one more chance to be delivered before the checks
    // that it was not kept or shown.
    QCoreApplication::processEvents();
    EXPECT_FALSE(knownSizes().value(small).has_value());
    // The spaces around 10 keep it from matching inside a longer number.
    EXPECT_FALSE(size->text().contains(QStringLiteral(" 10 ")));

    redraw();
    EXPECT_NE(size->text(), QStringLiteral("Calculating..."));
}

// The machine's file system, whose total sizes wait until released and count how often they are asked for.
class HeldTotalsFileSystem : public DefaultFileSystem {
public:
    // Wraps the real view so that its total can be held back; a missing view stays missing.
    std::shared_ptr<BasicAttributeView> basicAttributes(const Path& path) override {
        auto real = DefaultFileSystem::basicAttributes(path);
        return real ? std::make_shared<View>(std::move(real), *this) : nullptr;
    }
    // Atomic because the walk runs on a background thread while the test reads the count and sets
    // the flag from its own.
    std::atomic<int> walks{0};
    std::atomic<bool> released{false};

private:
    class View : public NoBirthTimeFileSystem::Forwarding {
    public:
        View(std::shared_ptr<BasicAttributeView> real, HeldTotalsFileSystem& owner)
            : Forwarding(std::move(real)), m_owner(owner) {}
        // Counts before waiting, so the test can see a walk that has started but not finished.
        // Until released is set the calling thread stays in this loop; after that the real total
        // is returned.
        FileSize totalSize() const override {
            ++m_owner.walks;
            while (!m_owner.released) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return Forwarding::totalSize();
        }

    private:
        // A reference, so the file system must outlive the views it hands out.
        HeldTotalsFileSystem& m_owner;
    };
};

TEST_F(BasicInfoControllerTest, EditsWhileAFolderIsTotalledStartNoSecondWalk) {
    HeldTotalsFileSystem held;
    const Path item = pathOf(directory("totalled"), held);
    knownSizes().remove(item);
    show({item});
    // Visibility alternates between true and false, so every round changes the state and redraws
    // while the first walk is still held.
    for (int edit = 0; edit < 5; ++edit) {
        store->send(FieldUpdated(EditableField::invisible, FieldValue(edit % 2 == 0)));
        redraw();
    }
    // The result is not checked here: if no walk starts in time, the count of 1 expected below
    // fails.
    waitFor([&] { return held.walks > 0; });
    // The condition never holds, so this simply leaves time for an unwanted second walk to begin.
    waitUntil([] { return false; }, 100);
    // The count is copied and the walk released before anything is checked, so a failed check
    // cannot leave the background thread waiting.
    const int walksWhileHeld = held.walks;
    held.released = true;
    EXPECT_EQ(walksWhileHeld, 1);
    ASSERT_TRUE(waitFor([&] { return knownSizes().value(item).has_value(); }));
    EXPECT_NE(child<QLabel>("totalSizeField")->text(), QStringLiteral("Calculating..."));
    EXPECT_EQ(held.walks, 1);
    // The key was made with a file system that ends with this test, so its entry must not stay in
    // the shared sizes.
    knownSizes().remove(item);
}

TEST_F(BasicInfoControllerTest, FoldersAndLinksShowTheirOwnFacts) {
    const QString holder = directory("holder");
    QFile first(QDir(holder).filePath("first"));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write(QByteArray(100, 'a'));
    // Closing flushes the data, so the folder's total finds the full 100 bytes here and 50 in the
    // second file, 150 together.
    first.close();
    QFile second(QDir(holder).filePath("second"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write(QByteArray(50, 'b'));
    second.close();
    const Path folderItem = pathOf(holder);
    knownSizes().remove(folderItem);
    show({folderItem});
    EXPECT_EQ(child<QLineEdit>("nameField")->text(), QStringLiteral("holder"));
    EXPECT_NE(child<QLabel>("kindLabel")->text(), QStringLiteral("Unknown File Type"));
    ASSERT_TRUE(waitFor([&] { return child<QLabel>("totalSizeField")->text() != QStringLiteral("Calculating..."); }));
    EXPECT_TRUE(child<QLabel>("totalSizeField")->text().contains(QStringLiteral("150")))
        << child<QLabel>("totalSizeField")->text().toStdString();

    const QString linkLocation = QDir(folder).filePath("dangling");
    // The target does not exist. The link must still show its own name, kind and location, and its
    // size must not stay at "Calculating...".
    ASSERT_TRUE(QFile::link(QDir(folder).filePath("nowhere"), linkLocation));
    show({pathOf(linkLocation)});
    EXPECT_EQ(child<QLineEdit>("nameField")->text(), QStringLiteral("dangling"));
    EXPECT_FALSE(child<QLabel>("kindLabel")->text().isEmpty());
    EXPECT_FALSE(child<QLabel>("locationField")->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return child<QLabel>("totalSizeField")->text() != QStringLiteral("Calculating..."); }));
}

TEST_F(BasicInfoControllerTest, TagsShowAsTokensColouredByTheirLabel) {
    const QString location = file("tagged");
    // Two tags are stored but one token is expected: a tag without a known label is left out.
    setAttribute(location, "user.xdg.tags", "Red,Unlisted");
    show({pathOf(location)});
    auto* tags = child<TokenField>("tagTokenField");
    ASSERT_EQ(tags->objectValue().size(), 1);
    const QString token = tags->objectValue().front().toString();
    EXPECT_TRUE(token.startsWith(QStringLiteral("Red|#"))) << token.toStdString();
    ASSERT_EQ(tags->cells().size(), 1);
    EXPECT_EQ(tags->cells().front().text, QStringLiteral("Red"));
    // Takes what follows the first bar, so "Work|#FF0000" would give "#FF0000", and expects the
    // cell's fill to be that colour.
    EXPECT_EQ(tags->cells().front().fillColor, colorFromHexString(token.section('|', 1)));
    EXPECT_FALSE(shown("tagsModifiedMarker"));
    // What a screen reader reads of the field.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(tags);
    ASSERT_NE(read, nullptr);
    ASSERT_GE(read->childCount(), 1);
    EXPECT_EQ(read->child(0)->text(QAccessible::Name), QStringLiteral("Red"));
    EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("Red"));

    // Tags cannot be applied, so typing neither adds nor removes a token.
    QTest::keyClicks(tags->editor(), QStringLiteral("Green"));
    QTest::keyClick(tags->editor(), Qt::Key_Return);
    QTest::keyClick(tags->editor(), Qt::Key_Backspace);
    EXPECT_EQ(tags->objectValue().size(), 1);
    EXPECT_TRUE(store->currentState().changes.empty());
}

TEST_F(BasicInfoControllerTest, TagTokensAnswerTheFieldsQuestions) {
    BasicInfoController& tags = *section;
    // Completion matches the start of the label with its case: "G" finds Gray and Green in that
    // order, "g" finds nothing. Looking up a label below is just as strict.
    EXPECT_EQ(tags.completions(QStringLiteral("G"), 0), (QStringList{QStringLiteral("Gray"), QStringLiteral("Green")}));
    EXPECT_TRUE(tags.completions(QStringLiteral("g"), 0).isEmpty());
    const auto red = tags.representedObject(QStringLiteral("Red"));
    ASSERT_TRUE(red);
    EXPECT_TRUE(red->toString().startsWith(QStringLiteral("Red|#")));
    EXPECT_FALSE(tags.representedObject(QStringLiteral("red")));

    // The shown text is what stands before the bar, or the whole text without one. With nothing
    // before the bar there is no text to show.
    EXPECT_EQ(tags.displayString(QStringLiteral("Work|#FF0000")), QStringLiteral("Work"));
    EXPECT_EQ(tags.displayString(QStringLiteral("Later|")), QStringLiteral("Later"));
    EXPECT_EQ(tags.displayString(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_FALSE(tags.displayString(QStringLiteral("|#FF0000")));
    EXPECT_EQ(tags.editingString(QStringLiteral("Work|#FF0000")), QStringLiteral("Work"));

    const auto later = tags.attachmentCell(QStringLiteral("Later|"));
    ASSERT_TRUE(later);
    // Nothing after the bar means no colour, so the cell has neither fill nor stroke instead of
    // falling back to black.
    EXPECT_EQ(*later, (TokenCell{QStringLiteral("Later"), std::nullopt, std::nullopt}));
    const auto work = tags.attachmentCell(QStringLiteral("Work|#FF0000"));
    ASSERT_TRUE(work);
    EXPECT_EQ(work->fillColor, QColor(255, 0, 0));
    EXPECT_EQ(work->strokeColor, QColor(255, 0, 0));
    EXPECT_FALSE(tags.attachmentCell(QStringLiteral("")));

    struct Case {
        const char* text;
        QColor color;
    };
    // Two hexadecimal digits per channel, in either case: FF, 80 and 00 give 255, 128 and 0. Text
    // without readable digits gives black.
    for (const Case& example : {Case{"#FF8000", QColor(255, 128, 0)}, Case{"#", QColor(0, 0, 0)},
                                Case{"#zz", QColor(0, 0, 0)}, Case{"#0000ff", QColor(0, 0, 255)}}) {
        EXPECT_EQ(colorFromHexString(QString::fromLatin1(example.text)), example.color) << example.text;
    }
}

} // namespace
} // namespace tarrowin::testing
