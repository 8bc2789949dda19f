/*
 * Drives the Find window's extension row with keys, clicks and menu items, then checks the
 * ExtensionCriterionUpdated events it sends, the criterion the state ends up with and the history
 * kept in Settings. Typing takes effect after a debounce of about a second, while the box, the
 * pop-up and the history menu act at once, so several tests turn on which comes first. The history
 * is filled by starting and cancelling searches through the store, or written encoded into
 * Settings to check how it is read back.
 */
#include "FindWindow/RowControllers/ExtensionRow.h"

#include "Shell/CBORCodec.h"
#include "FindWindowFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace tarrowin::testing {
namespace {

using Entry = ExtensionRow::HistoryEntry;

class ExtensionRowTest : public FindWindowFixture {
protected:
    QCheckBox* enabledBox() { return child<QCheckBox>("extensionEnabledCheckbox"); }
    QComboBox* popup() { return child<QComboBox>("extensionTypePopup"); }
    QLineEdit* field() { return child<QLineEdit>("extensionValueField"); }
    ExtensionRow* row() { return controller->extensionRow(); }
    // Null until the row has sent something, so tests first establish that an event arrived. The
    // pointer belongs to the recorder and dies with recorder.clear().
    const ExtensionCriterionUpdated* lastSent() { return recorder.last<ExtensionCriterionUpdated>(); }

    // Starting a search is what puts its extension into the history. Ending it with false hands on
    // no results, so no result window opens. With nullopt the criteria carry no extension, and the
    // history stays as it was.
    void search(std::optional<Entry> extension) {
        SearchDescriptor criteria;
        if (extension) {
            criteria.extension = SearchDescriptor::ExtensionCriterion{extension->value, extension->negate};
        }
        controller->core()->send(SearchStarted(ActiveSearch(), criteria));
        controller->core()->send(SearchTerminated(false));
    }
};

TEST_F(ExtensionRowTest, TypingSendsTheExtensionASecondAfterTheLastKey) {
    QTest::keyClicks(field(), QStringLiteral("tx"));
    // Half a second is less than the debounce, so the next key has to restart it. The check 900 ms
    // after that key comes about 1400 ms after the first two, when a timer that had not been
    // restarted would already have fired.
    letEventsRun(500);
    QTest::keyClicks(field(), QStringLiteral("t"));
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    letEventsRun(900);
    EXPECT_EQ(recorder.count<ExtensionCriterionUpdated>(), 0U) << "sent before the debounce ran out";
    EXPECT_FALSE(enabledBox()->isChecked());
    ASSERT_TRUE(waitFor([this] { return recorder.count<ExtensionCriterionUpdated>() > 0; }, 3000));
    // The clock starts just after the key was delivered, so it can read slightly less than the
    // full second; 995 leaves room for that.
    EXPECT_GE(sinceLastKey.elapsed(), 995);
    EXPECT_TRUE(lastSent()->enabled);
    EXPECT_EQ(lastSent()->value, QStringLiteral("txt"));
    EXPECT_FALSE(lastSent()->negated);
    EXPECT_TRUE(enabledBox()->isChecked());

    // With everything selected one Backspace empties the field. An emptied field switches the
    // criterion off, which also unticks the box and clears the extension from the state.
    field()->selectAll();
    QTest::keyClick(field(), Qt::Key_Backspace);
    ASSERT_TRUE(waitFor([this] { return recorder.count<ExtensionCriterionUpdated>() == 2; }, 3000));
    EXPECT_FALSE(lastSent()->enabled);
    EXPECT_EQ(lastSent()->value, QString());
    EXPECT_FALSE(enabledBox()->isChecked());
    EXPECT_FALSE(state().criteria.extension);
}

TEST_F(ExtensionRowTest, TheBoxAndThePopUpSendTheFieldAsItStands) {
    QTest::keyClicks(field(), QStringLiteral("jpg"));
    // Sends the typed text without waiting for the debounce and so ticks the box; the click that
    // follows therefore unticks it.
    row()->applyPendingEdit();
    click(enabledBox());
    EXPECT_FALSE(lastSent()->enabled);
    EXPECT_EQ(lastSent()->value, QStringLiteral("jpg"));
    EXPECT_FALSE(enabledBox()->isChecked());

    // Index 1 is the negated choice. Choosing it switches the criterion back on although the box
    // was just unticked, because the field still holds "jpg".
    choose(popup(), 1);
    EXPECT_TRUE(lastSent()->enabled);
    EXPECT_TRUE(lastSent()->negated);
    EXPECT_TRUE(enabledBox()->isChecked());
    ASSERT_TRUE(state().criteria.extension);
    EXPECT_EQ(*state().criteria.extension, (SearchDescriptor::ExtensionCriterion{QStringLiteral("jpg"), true}));

    // An empty field is treated differently by the two controls: the pop-up sends the criterion
    // switched off, while ticking the box sends it switched on with an empty value.
    field()->clear();
    choose(popup(), 0);
    EXPECT_FALSE(lastSent()->enabled);
    click(enabledBox());
    EXPECT_TRUE(lastSent()->enabled);
    EXPECT_EQ(lastSent()->value, QString());
}

TEST_F(ExtensionRowTest, SearchesAreRecordedAsTypedNewestFirst) {
    search(Entry{QStringLiteral("doc"), false});
    search(Entry{QStringLiteral("txt"), false});
    // Repeating a search already in the history adds no second entry, hence two entries after
    // three searches.
    search(Entry{QStringLiteral("txt"), false});
    EXPECT_EQ(row()->history(), (std::vector<Entry>{{QStringLiteral("txt"), false}, {QStringLiteral("doc"), false}}));
    search(Entry{QStringLiteral("txt"), true});
    search(std::nullopt);
    EXPECT_EQ(row()->history(),
              (std::vector<Entry>{
                  {QStringLiteral("txt"), true}, {QStringLiteral("txt"), false}, {QStringLiteral("doc"), false}}));
    // Entries are compared exactly: a leading dot, a trailing space or another case makes a new
    // one, so three more join the three already there.
    search(Entry{QStringLiteral(".txt"), false});
    search(Entry{QStringLiteral("txt "), false});
    search(Entry{QStringLiteral("TXT"), false});
    EXPECT_EQ(row()->history().size(), 6U);

    const std::vector<std::pair<Entry, QString>> titles{
        {{QStringLiteral("txt"), false}, QStringLiteral("Is 'txt'")},
        {{QStringLiteral("txt"), true}, QStringLiteral("Is not 'txt'")},
        {{QString(), false}, QStringLiteral("Is ''")},
    };
    for (const auto& [entry, title] : titles) {
        EXPECT_EQ(entry.description(), title);
    }
}

TEST_F(ExtensionRowTest, TheMenuRestoresAnEntryAtOnceAndClears) {
    QMenu* menu = row()->historyMenu();
    // The menu object stays the same throughout, but its items change with the history, so they
    // are read afresh after each click on the button.
    QTest::mouseClick(child<QToolButton>("extensionHistoryButton"), Qt::LeftButton);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("No history"));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    menu->hide();

    search(Entry{QStringLiteral("png"), true});
    // A bad entry stored beside it is skipped; the good one stays.
    QVariantList stored{Entry{QStringLiteral("png"), true}.toSettingValue(),
                        QVariantMap{{QStringLiteral("value"), QStringLiteral("gif")}}};
    // Replaces the stored history behind the row's back, in the encoding it reads. The "gif" map
    // lacks "negate", which makes it the bad entry.
    Settings().setData(ExtensionRow::historyKey, CBORCodec::shared()->encodeTree(stored).value());
    QTest::mouseClick(child<QToolButton>("extensionHistoryButton"), Qt::LeftButton);
    const auto items = menu->actions();
    // The good entry is at 0 and the item that clears the history is last, at 2.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Is not 'png'"));
    menu->hide();

    // Emptied so that a count of exactly one, read straight after the trigger, shows that
    // restoring sends a single event without a debounce.
    recorder.clear();
    items.at(0)->trigger();
    ASSERT_EQ(recorder.count<ExtensionCriterionUpdated>(), 1U);
    EXPECT_TRUE(lastSent()->enabled);
    EXPECT_TRUE(lastSent()->negated);
    EXPECT_EQ(lastSent()->value, QStringLiteral("png"));
    // This is the item's data, not its index: the negated choice has index 1 and data 2.
    EXPECT_EQ(popup()->currentData().toInt(), 2);
    EXPECT_TRUE(enabledBox()->isChecked());
    EXPECT_EQ(field()->text(), QStringLiteral("png"));

    items.at(2)->trigger();
    EXPECT_FALSE(Settings().contains(ExtensionRow::historyKey));
    QTest::mouseClick(child<QToolButton>("extensionHistoryButton"), Qt::LeftButton);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("No history"));
    menu->hide();
}

TEST_F(ExtensionRowTest, ARestoredEntryChangedBeforeTheDebounceRanOutSearchesWithTheChange) {
    search(Entry{QStringLiteral("jpg"), false});
    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<SearchDescriptor::ExtensionCriterion> searched;
    };
    // Each case alters the restored 'jpg' in one way: unticking drops the criterion, typing
    // replaces the value, and the pop-up turns the negation on. The typed "png" must reach the
    // search although its own debounce is still running.
    const std::vector<Case> cases{
        {"unticked", [this] { click(enabledBox()); }, std::nullopt},
        {"edited",
         [this] {
             field()->selectAll();
             QTest::keyClicks(field(), QStringLiteral("png"));
         },
         SearchDescriptor::ExtensionCriterion{QStringLiteral("png"), false}},
        {"negated", [this] { choose(popup(), 1); }, SearchDescriptor::ExtensionCriterion{QStringLiteral("jpg"), true}},
    };
    // The state begins at the start-up volume; choosing the custom folders keeps the searches
    // below from walking it.
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);
    for (const Case& each : cases) {
        // Typing before the restore leaves its debounce waiting.
        field()->clear();
        // Returns the pop-up to the plain choice, so that a negation cannot carry over into the
        // next case.
        choose(popup(), 0);
        QTest::keyClicks(field(), QStringLiteral("gif"));
        QTest::mouseClick(child<QToolButton>("extensionHistoryButton"), Qt::LeftButton);
        row()->historyMenu()->hide();
        const auto items = row()->historyMenu()->actions();
        // Found by title, because the searches of earlier cases can put other entries ahead of it.
        const auto restore = std::find_if(items.begin(), items.end(),
                                          [](QAction* item) { return item->text() == QStringLiteral("Is 'jpg'"); });
        ASSERT_NE(restore, items.end()) << each.what;
        (*restore)->trigger();
        each.change();
        // Drops what the restore and the change sent, so the count below covers doSearching alone.
        recorder.clear();
        controller->doSearching();
        ASSERT_EQ(recorder.count<SearchStarted>(), 1U) << each.what;
        EXPECT_EQ(recorder.last<SearchStarted>()->criteria.extension, each.searched) << each.what;
        ASSERT_TRUE(waitFor([this] { return !state().currentSearch; })) << each.what;
        // The sheet can stay up after a search that found nothing, so it is dismissed before the
        // next case.
        controller->progressSheetWindow()->reject();
        // Nor does the debounce undo it once its time is up.
        letEventsRun(1100);
        EXPECT_EQ(state().criteria.extension, each.searched) << each.what;
    }
}

TEST_F(ExtensionRowTest, StoredEntriesOfTheWrongShapeAreDroppedAndARepeatIsReadOnce) {
    // Takes plain variants so that values of the wrong type can be stored too.
    const auto entry = [](const QVariant& value, const QVariant& negate) {
        return QVariant(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("negate"), negate}});
    };
    // Of the eight entries two survive. The number 7 is no string, "no" is no boolean, the second
    // plain "txt" is a repeat, and "md" has no "negate"; the last two hold a NUL and a slash. The
    // negated "txt" differs from the plain one and stays. The explicit length 4 is needed to carry
    // the text past its NUL.
    const QVariantList stored{
        entry(QStringLiteral("txt"), false),
        entry(7, false),
        entry(QStringLiteral("jpg"), QStringLiteral("no")),
        entry(QStringLiteral("txt"), false),
        QVariantMap{{QStringLiteral("value"), QStringLiteral("md")}},
        entry(QStringLiteral("txt"), true),
        // No name holds a NUL or a "/".
        entry(QString::fromUtf16(u"t\0xt", 4), false),
        entry(QStringLiteral("tar/gz"), false),
    };
    Settings().setData(ExtensionRow::historyKey, CBORCodec::shared()->encodeTree(stored).value());
    EXPECT_EQ(row()->history(), (std::vector<Entry>{{QStringLiteral("txt"), false}, {QStringLiteral("txt"), true}}));
}

} // namespace
} // namespace tarrowin::testing
