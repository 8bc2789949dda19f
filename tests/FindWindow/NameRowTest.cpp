/*
 * Drives the name row of a Find window with key and mouse events and checks the criterion updates
 * it sends, the state they lead to and the history it stores. An edit waits for a debounce, so
 * tests either let events run or call applyPendingEdit before they look at the recorder. A
 * SearchStarted sent straight to the core makes the row record a history entry, whatever the field
 * holds at the time. That history lives under one settings key shared between windows, so tests
 * also write raw bytes there and check how they are read back.
 */
#include "FindWindow/RowControllers/NameRow.h"

#include "Shell/CBORCodec.h"
#include "Components/JsonCodec.h"
#include "FindWindowFixture.h"
#include "FindWindow/Search/SearchItem.h"

#include <QCheckBox>
#include <QDir>
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace tarrowin::testing {
namespace {

using Entry = NameRow::HistoryEntry;

// The result of compile is dereferenced unchecked, so pass only patterns that compile; tests of
// bad patterns type them or store them instead.
NameSearchOption regex(const QString& pattern, quint32 options = 0) {
    return NameSearchOption::matches(*RegularExpression::compile(pattern, options));
}

// Finds the row's widgets by object name, so a renamed widget breaks the tests here and not at
// compile time. The helpers either act as a user would, through the widgets, or go round them to
// the core and the settings.
class NameRowTest : public FindWindowFixture {
protected:
    QCheckBox* enabledBox() { return child<QCheckBox>("nameEnabledCheckbox"); }
    QComboBox* popup() { return child<QComboBox>("nameSearchTypePopup"); }
    QPlainTextEdit* field() { return child<QPlainTextEdit>("nameValueTextField"); }
    QCheckBox* caseBox() { return child<QCheckBox>("nameCaseSensitiveCheckbox"); }
    NameRow* row() { return controller->nameRow(); }

    // Sends real key events to the field, so a formatter on the field can refuse single
    // characters, as the length tests need.
    void type(const QString& text) { QTest::keyClicks(field(), text); }
    // Shift with Return starts a new line; Return alone starts the search.
    void newLine() { QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier); }
    // Empties the field with one Backspace over the whole selection, which makes it one edit
    // rather than one for each character.
    void erase() {
        field()->selectAll();
        QTest::keyClick(field(), Qt::Key_Backspace);
    }
    // Gives the newest criterion update recorded. Tests that may have none yet assert that it is
    // not null before they read it.
    const NameCriterionUpdated* lastSent() { return recorder.last<NameCriterionUpdated>(); }

    // Writes the history past the row, so that a test can give it bytes the row itself would not
    // write.
    static void storeBytes(const QByteArray& bytes) { Settings().setData(NameRow::historyKey, bytes); }
    // An absent key reads as an empty array, the same as a stored empty value; to tell the two
    // apart, ask Settings().contains as the menu test does.
    static QByteArray storedBytes() { return Settings().data(NameRow::historyKey).value_or(QByteArray()); }

    // Records the given criteria without using the field or the popup. The search is ended at
    // once, so the next call does not start one while another is still running.
    void startSearchWith(const SearchDescriptor& criteria) {
        controller->core()->send(SearchStarted(ActiveSearch(), criteria));
        controller->core()->send(SearchTerminated(false));
    }
    // Builds criteria with a name only, never negated. The caseSensitive flag is kept apart from
    // the option's own case setting, so a caller has to keep the two in step where that matters.
    static SearchDescriptor named(NameSearchOption option, bool caseSensitive = false) {
        SearchDescriptor criteria;
        criteria.name = SearchDescriptor::NameCriterion{caseSensitive, std::move(option), false};
        return criteria;
    }
};

// Keys typed within the debounce must restart it and end in a single update with the whole text,
// not one for each pause.
TEST_F(NameRowTest, TypingSendsOneContainsCriterionAQuarterSecondAfterTheLastKey) {
    QElapsedTimer sinceLastKey;
    type(QStringLiteral("read"));
    letEventsRun(100);
    type(QStringLiteral("me"));
    sinceLastKey.start();
    // At the end of this wait 300 ms have passed since "read" but only 200 ms since "me". A delay
    // counted from the first keys would have run out by now, so the zero count below shows that
    // later keys restart it.
    letEventsRun(200);
    EXPECT_EQ(recorder.count<NameCriterionUpdated>(), 0U) << "sent before the debounce ran out";
    ASSERT_TRUE(waitFor([this] { return recorder.count<NameCriterionUpdated>() > 0; }, 2000));
    // The clock starts only after the last key has been handled, so the measured time can fall a
    // little short of the full delay; hence 245 and not 250.
    EXPECT_GE(sinceLastKey.elapsed(), 245);
    // Longer than the debounce itself, so that a second update, if one were still pending, would
    // arrive before the count is checked.
    letEventsRun(300);
    ASSERT_EQ(recorder.count<NameCriterionUpdated>(), 1U);

    const auto* sent = lastSent();
    EXPECT_TRUE(sent->enabled);
    // One line of text gives a list of one value. The last argument is true because the case box
    // is unchecked, and it is the opposite of the criterion's caseSensitive.
    EXPECT_EQ(sent->option, NameSearchOption::contains({QStringLiteral("readme")}, BooleanOperator::And, true));
    EXPECT_FALSE(sent->caseSensitive);
    EXPECT_FALSE(sent->negated);
    EXPECT_TRUE(enabledBox()->isChecked());
    ASSERT_TRUE(state().criteria.name);
    EXPECT_EQ(state().criteria.name->options, sent->option);
}

// Follows one field through text, blank lines, no text and clicks on the two boxes. The steps
// build on each other, so their order matters.
TEST_F(NameRowTest, TheFieldsLinesAreTheValuesAndTheEnabledBoxFollowsTheText) {
    type(QStringLiteral("a"));
    newLine();
    type(QStringLiteral("b"));
    // Sends the waiting edit at once, which spares the test the debounce.
    row()->applyPendingEdit();
    EXPECT_EQ(lastSent()->option,
              NameSearchOption::contains({QStringLiteral("a"), QStringLiteral("b")}, BooleanOperator::And, true));

    // Blank lines are no values: no name would contain an empty one.
    newLine();
    newLine();
    type(QStringLiteral("c"));
    newLine();
    row()->applyPendingEdit();
    // The field now holds "a", "b", a blank line, "c" and a last blank line: five lines, of which
    // three become values.
    EXPECT_EQ(lastSent()->option,
              NameSearchOption::contains({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                         BooleanOperator::And, true));

    erase();
    row()->applyPendingEdit();
    // Emptying the field sends an update that is switched off, and this removes the name criterion
    // from the state rather than leaving the old values in it.
    EXPECT_FALSE(lastSent()->enabled);
    EXPECT_FALSE(enabledBox()->isChecked());
    EXPECT_FALSE(state().criteria.name);

    // Only the box itself switches the criterion on with an empty field, or off with text in it.
    click(enabledBox());
    EXPECT_TRUE(lastSent()->enabled);
    // Switched on by hand, an empty field gives a list with one empty value. This differs from
    // blank lines among others, which are dropped.
    EXPECT_EQ(lastSent()->option, NameSearchOption::contains({QString()}, BooleanOperator::And, true));
    type(QStringLiteral("x"));
    row()->applyPendingEdit();
    // The text brought the criterion back on, so this click switches it off while "x" stays in the
    // field for the next step.
    click(enabledBox());
    EXPECT_FALSE(lastSent()->enabled);
    EXPECT_FALSE(enabledBox()->isChecked());

    // The case box sends the criterion from the field's text, with the values keeping their case.
    click(caseBox());
    // The criterion was off before this click, so changing the case setting also switches it on
    // again.
    EXPECT_TRUE(lastSent()->enabled);
    EXPECT_TRUE(lastSent()->caseSensitive);
    EXPECT_EQ(lastSent()->option, NameSearchOption::contains({QStringLiteral("x")}, BooleanOperator::And, false));
}

// The text "Ab" stays the same throughout; only the popup and the case box change, so differences
// in the option come from these two. The mixed case shows that values are passed on as typed even
// where case is ignored.
TEST_F(NameRowTest, EachKindOfMatchBuildsItsOption) {
    type(QStringLiteral("Ab"));
    row()->applyPendingEdit();
    struct Case {
        int index;
        bool caseSensitive;
        NameSearchOption expected;
    };
    // Index 0 stands last because the popup starts there, and by then the choice has moved away.
    // Index 4 appears twice, since a pattern carries its case setting as a compile option and not
    // as a flag beside the values.
    const std::vector<Case> cases{
        {1, false, NameSearchOption::startsWith({QStringLiteral("Ab")}, true)},
        {2, false, NameSearchOption::endsWith({QStringLiteral("Ab")}, true)},
        {3, true, NameSearchOption::is({QStringLiteral("Ab")}, false)},
        {4, true, regex(QStringLiteral("Ab"))},
        {4, false, regex(QStringLiteral("Ab"), RegularExpression::caseInsensitive)},
        {0, true, NameSearchOption::contains({QStringLiteral("Ab")}, BooleanOperator::And, false)},
    };
    for (const Case& each : cases) {
        // The box is set before the kind is chosen, so that the update sent by the choice already
        // carries this row's case setting.
        caseBox()->setChecked(each.caseSensitive);
        choose(popup(), each.index);
        ASSERT_NE(lastSent(), nullptr);
        EXPECT_EQ(lastSent()->option, each.expected) << each.index;
        EXPECT_EQ(lastSent()->caseSensitive, each.caseSensitive) << each.index;
        EXPECT_TRUE(lastSent()->enabled);
    }
}

// Walks a pattern from valid to broken, off, on again and repaired. A broken pattern must never
// leave the earlier one in use without a word to the user.
TEST_F(NameRowTest, ABadPatternIsShownAndStopsTheSearchUntilItCompiles) {
    type(QStringLiteral("^a"));
    choose(popup(), 4);
    // The row starts with "^a" as a working criterion, so there is an earlier pattern that a
    // search could wrongly fall back on.
    const auto valid = state().criteria.name;
    ASSERT_TRUE(valid);
    recorder.clear();

    QLabel* error = child<QLabel>("namePatternErrorLabel");
    // Asks whether the label would show if the window did, so the answer does not depend on the
    // window being on screen.
    EXPECT_FALSE(error->isVisibleTo(controller->window()));
    erase();
    type(QStringLiteral("IMG_(["));
    row()->applyPendingEdit();
    // "IMG_(" does not compile either, yet only one event is sent: the steps on the way stay
    // within the debounce and just the finished text is compiled.
    EXPECT_EQ(recorder.count<InvalidRegexPatternEntered>(), 1U);
    // The broken text sends no criterion update of its own; the state learns of it through
    // invalidNamePattern.
    EXPECT_EQ(recorder.count<NameCriterionUpdated>(), 0U);
    ASSERT_TRUE(state().invalidNamePattern);
    EXPECT_EQ(error->text(), QStringLiteral("The pattern does not compile: ") + *state().invalidNamePattern);
    EXPECT_TRUE(error->isVisibleTo(controller->window()));
    // A screen reader reads the reason beside the field.
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(error);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), error->text());

    // Search refuses, with the reason, rather than search with the pattern before.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(recorder.count<SearchStarted>(), 0U);
    // The key click has returned while the alert is still there to be found, so it must be opened
    // without waiting for an answer. A blocking alert would hang the test.
    auto* alert = controller->window()->findChild<QMessageBox*>(QStringLiteral("invalidPatternAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().endsWith(*state().invalidNamePattern));
    alert->close();
    // Lets the closing be handled before the next clicks go to the window.
    letEventsRun(20);

    // Switched off, a bad pattern is no criterion and stops nothing.
    click(enabledBox());
    EXPECT_FALSE(state().invalidNamePattern);
    EXPECT_FALSE(state().criteria.name);
    // Switching on compiles the unchanged text again, so the reason comes back without any typing.
    click(enabledBox());
    EXPECT_TRUE(state().invalidNamePattern);

    // Once it compiles, the criterion is the new pattern and the reason goes.
    erase();
    type(QStringLiteral("IMG_([0-9])"));
    row()->applyPendingEdit();
    EXPECT_FALSE(state().invalidNamePattern);
    EXPECT_FALSE(error->isVisibleTo(controller->window()));
    ASSERT_TRUE(state().criteria.name);
    // The new pattern is compiled to ignore case because the case box was never checked in this
    // test.
    EXPECT_EQ(state().criteria.name->options, regex(QStringLiteral("IMG_([0-9])"), RegularExpression::caseInsensitive));
}

// The popup's fifth index is the same pattern match as the fourth with negated set, so the option
// alone does not tell the two kinds apart.
TEST_F(NameRowTest, DoesNotMatchPatternFindsTheNamesThePatternMisses) {
    type(QStringLiteral("^IMG_"));
    caseBox()->setChecked(true);
    choose(popup(), 5);
    ASSERT_NE(lastSent(), nullptr);
    EXPECT_TRUE(lastSent()->enabled);
    EXPECT_TRUE(lastSent()->negated);
    EXPECT_EQ(lastSent()->option, regex(QStringLiteral("^IMG_")));
    ASSERT_TRUE(state().criteria.name);
    const Predicate<SearchItem> test = state().criteria.asPredicate();
    // The paths need not exist, as a name criterion reads only the last part. "IMG_1.jpg" matches
    // "^IMG_" and so fails the negated test, while "DSC_1.jpg" passes it.
    EXPECT_FALSE(test.test(FileUrl::fromPath(QStringLiteral("/x/IMG_1.jpg"))));
    EXPECT_TRUE(test.test(FileUrl::fromPath(QStringLiteral("/x/DSC_1.jpg"))));

    // Recorded and restored as the negated match.
    controller->core()->send(SearchStarted(ActiveSearch(), state().criteria));
    controller->core()->send(SearchTerminated(false));
    ASSERT_EQ(row()->history().size(), 1U);
    EXPECT_EQ(row()->history().front().description(), QStringLiteral("Does not match pattern /^IMG_/(case-sensitive)"));
    // Moves the popup away and clears the recorder, so that the index and the update checked below
    // can come only from loading the entry.
    choose(popup(), 0);
    recorder.clear();
    row()->loadHistoricalSearch(row()->history().front());
    EXPECT_EQ(popup()->currentIndex(), 5);
    ASSERT_NE(lastSent(), nullptr);
    EXPECT_TRUE(lastSent()->negated);
}

// The length kind puts a formatter on the field and takes the case box out of use; both must be
// undone when another kind is chosen.
TEST_F(NameRowTest, TheLengthTakesOnlyAWholeNumber) {
    type(QStringLiteral("abc"));
    row()->applyPendingEdit();
    recorder.clear();

    choose(popup(), 6);
    // "abc" is no length, so choosing the kind empties the field. No update is sent for this, as
    // the count two lines below shows.
    EXPECT_EQ(field()->toPlainText(), QString());
    EXPECT_FALSE(caseBox()->isEnabled());
    EXPECT_EQ(recorder.count<NameCriterionUpdated>(), 0U);
    ASSERT_NE(row()->formatter(), nullptr);
    int beeps = 0;
    // Counts refusals in place of sounding a beep. The formatter exists only while the length kind
    // is chosen, so this has to come after the choice.
    row()->formatter()->setBeep([&beeps] { ++beeps; });

    type(QStringLiteral("12"));
    row()->applyPendingEdit();
    EXPECT_EQ(lastSent()->option, NameSearchOption::length(12));
    EXPECT_TRUE(lastSent()->enabled);

    type(QStringLiteral("x"));
    newLine();
    // The letter and the new line are refused one by one, with a beep for each, and neither
    // changes the "12" already there.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("12"));
    type(QStringLiteral("3"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("123"));

    // Leaving the length kind empties the field again, but this time an update goes out, switched
    // off, because the length criterion was in force.
    choose(popup(), 0);
    EXPECT_EQ(field()->toPlainText(), QString());
    EXPECT_TRUE(caseBox()->isEnabled());
    EXPECT_EQ(row()->formatter(), nullptr);
    // The update from "12" was switched on, so this one must have been sent by the change of kind.
    EXPECT_FALSE(lastSent()->enabled);
}

// Tests the formatter without a row or field. acceptsEdit judges the whole text that an edit would
// leave, not the characters added.
TEST_F(NameRowTest, TheFormatterTakesEmptyTextAndUnsignedNumbersOnly) {
    RestrictiveIntegerFormatter formatter;
    int beeps = 0;
    formatter.setBeep([&beeps] { ++beeps; });
    // The limit is an unsigned 64-bit number: 18446744073709551615 is the largest and one more is
    // refused. A sign is accepted if the value is not negative, so "+7" and "-0" pass and "-1"
    // does not. U+0661 is a digit of another script and is refused, and empty text must pass or
    // the field could not be cleared.
    const std::vector<std::pair<QString, bool>> cases{
        {QString(), true},
        {QStringLiteral("0"), true},
        {QStringLiteral("42"), true},
        {QStringLiteral("+7"), true},
        {QStringLiteral("-0"), true},
        {QStringLiteral("18446744073709551615"), true},
        {QStringLiteral("18446744073709551616"), false},
        {QStringLiteral("-1"), false},
        {QStringLiteral("-"), false},
        {QStringLiteral("1a"), false},
        {QStringLiteral(" 1"), false},
        {QStringLiteral("\u0661"), false},
    };
    int refused = 0;
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(formatter.acceptsEdit(text), accepted) << text.toStdString();
        refused += accepted ? 0 : 1;
    }
    // A refusal beeps exactly once and an accepted text not at all, so six of the twelve rows
    // beep.
    EXPECT_EQ(beeps, refused);
}

// Pins the exact wording, including where the kinds differ from one another.
TEST_F(NameRowTest, HistoryTitlesReadAsWorded) {
    const QStringList two{QStringLiteral("a"), QStringLiteral("b")};
    const QStringList one{QStringLiteral("a")};
    // An entry is its case flag, its option and its negation. Only the contains titles have a
    // space before "(case-sensitive)", negated lists say "any of" even for one value, and "is"
    // shows just its first value. For a pattern the suffix follows the entry's flag: "^a" compiled
    // without options has no suffix when the flag is false.
    const std::vector<std::pair<Entry, QString>> cases{
        {{false, NameSearchOption::contains(one, BooleanOperator::And, true), false}, QStringLiteral("Contains \"a\"")},
        {{true, NameSearchOption::contains(one, BooleanOperator::And, false), false},
         QStringLiteral("Contains \"a\" (case-sensitive)")},
        {{false, NameSearchOption::contains(two, BooleanOperator::And, true), false},
         QStringLiteral("Contains all of \"a\",\"b\"")},
        {{false, NameSearchOption::contains(two, BooleanOperator::Or, true), false},
         QStringLiteral("Contains any of \"a\",\"b\"")},
        {{false, NameSearchOption::contains(one, BooleanOperator::And, true), true},
         QStringLiteral("Does not contain any of \"a\"")},
        {{true, NameSearchOption::startsWith(one, false), false}, QStringLiteral("Starts with \"a\"(case-sensitive)")},
        {{false, NameSearchOption::startsWith(two, true), false}, QStringLiteral("Starts with any of \"a\",\"b\"")},
        {{false, NameSearchOption::startsWith(one, true), true}, QStringLiteral("Does not start with any of \"a\"")},
        {{false, NameSearchOption::endsWith(one, true), false}, QStringLiteral("Ends with \"a\"")},
        {{true, NameSearchOption::endsWith(two, false), false},
         QStringLiteral("Ends with any of \"a\",\"b\"(case-sensitive)")},
        {{false, NameSearchOption::endsWith(two, true), true}, QStringLiteral("Does not end with any of \"a\",\"b\"")},
        {{false, NameSearchOption::is(two, true), false}, QStringLiteral("Is equal to a")},
        {{false, NameSearchOption::is(two, true), true}, QStringLiteral("Is not equal to a")},
        {{true, NameSearchOption::is(one, false), false}, QStringLiteral("Is equal to a(case-sensitive)")},
        {{true, regex(QStringLiteral("^a")), false}, QStringLiteral("Matches pattern /^a/(case-sensitive)")},
        {{false, regex(QStringLiteral("^a")), true}, QStringLiteral("Does not match pattern /^a/")},
        {{false, NameSearchOption::length(5), false}, QStringLiteral("Has length exactly 5")},
        {{true, NameSearchOption::contains({QStringLiteral(" a ")}, BooleanOperator::And, false), false},
         QStringLiteral("Contains \" a \" (case-sensitive)")},
    };
    for (const auto& [entry, title] : cases) {
        EXPECT_EQ(entry.description(), title);
    }
}

// Repeating a search moves its entry to the front instead of adding a second one, and a search
// without a name leaves the list alone.
TEST_F(NameRowTest, SearchesAreRecordedNewestFirstOnceEach) {
    const auto readme = named(NameSearchOption::contains({QStringLiteral("readme")}, BooleanOperator::And, true));
    // The flag says case-sensitive while the pattern ignores case. The two are stored separately,
    // so each has to come back as it was.
    const auto pattern = named(regex(QStringLiteral("^a"), RegularExpression::caseInsensitive), true);
    startSearchWith(readme);
    startSearchWith(pattern);
    // The third search repeats the first, so the result is two entries with the repeat in front.
    startSearchWith(readme);
    const std::vector<Entry> expected{{false, readme.name->options, false}, {true, pattern.name->options, false}};
    EXPECT_EQ(row()->history(), expected);

    SearchDescriptor unnamed;
    // A search by extension alone has nothing to record; it is logged and the stored list stays as
    // it was.
    unnamed.extension = SearchDescriptor::ExtensionCriterion{QStringLiteral("txt"), false};
    startSearchWith(unnamed);
    EXPECT_EQ(row()->history(), expected);
    EXPECT_TRUE(log.contains(QStringLiteral("Search started, but no name criteria found. criteria=")));

    // Stored as CBOR: an array of maps with the coding's keys, read back equal.
    const auto tree = CBORCodec::shared()->decodeTree(storedBytes());
    ASSERT_TRUE(tree);
    const QVariantList list = tree.value().toList();
    ASSERT_EQ(list.size(), 2);
    // The newest entry is stored first, so the order in the settings is the order shown in the
    // menu.
    const QVariantMap first = list.at(0).toMap();
    EXPECT_EQ(first.value(QStringLiteral("caseSensitive")), QVariant(false));
    EXPECT_EQ(first.value(QStringLiteral("negate")), QVariant(false));
    const QVariantMap options = first.value(QStringLiteral("options")).toMap();
    EXPECT_EQ(options.value(QStringLiteral("type")), QVariant(QStringLiteral("contains")));
    EXPECT_EQ(options.value(QStringLiteral("value")), QVariant(QVariantList{QStringLiteral("readme")}));
    EXPECT_EQ(options.value(QStringLiteral("joinType")), QVariant(QStringLiteral("and")));
    EXPECT_EQ(options.value(QStringLiteral("ignoringCase")), QVariant(true));
    const QVariantMap second = list.at(1).toMap().value(QStringLiteral("options")).toMap();
    // Options are stored as a plain number beside the pattern's text, and both are needed to
    // compile an equal pattern again.
    EXPECT_EQ(second.value(QStringLiteral("regexOptions")).toULongLong(), quint64(RegularExpression::caseInsensitive));
}

// A history may be stored as JSON or CBOR. An entry that cannot be read costs only itself, not the
// rest of the list.
TEST_F(NameRowTest, StoredHistoriesAreReadEntryByEntry) {
    // Written by hand as JSON, with one entry of an unknown kind, an "is" without values, a pattern that does not
    // compile, and defaults for the keys that may be left out.
    const QByteArray json = R"([
        {"caseSensitive": false, "negate": false, "options": {"type": "contains", "value": ["a", "b"]}},
        {"caseSensitive": false, "negate": false, "options": {"type": "sounds-like", "value": ["x"]}},
        {"caseSensitive": true, "negate": false, "options": {"type": "is", "value": []}},
        {"caseSensitive": true, "negate": false, "options": {"type": "matches", "value": ["["]}},
        {"caseSensitive": true, "negate": false, "options": {"type": "matches", "value": ["^x$"], "regexOptions": 1}},
        {"caseSensitive": false, "negate": false, "options": {"type": "length", "value": ["seven"]}},
        {"caseSensitive": false, "options": {"type": "length", "value": ["7"]}}
    ])";
    storeBytes(json);
    // Three of the seven entries remain. Without joinType and ignoringCase the first reads as Or
    // with case kept. "seven" is no number and gives length 0, whereas the last entry is dropped
    // because negate, unlike those keys, may not be left out.
    const std::vector<Entry> expected{
        {false, NameSearchOption::contains({QStringLiteral("a"), QStringLiteral("b")}, BooleanOperator::Or, false),
         false},
        {true, regex(QStringLiteral("^x$"), RegularExpression::caseInsensitive), false},
        {false, NameSearchOption::length(0), false},
    };
    EXPECT_EQ(row()->history(), expected);
    EXPECT_TRUE(log.contains(QStringLiteral("skipping a history entry that cannot be read. key=find-name-history")));

    // The next save writes CBOR, with the entries read from JSON kept behind the new one.
    startSearchWith(named(NameSearchOption::length(3)));
    // Recording one search has rewritten the whole list, so bytes that were JSON a moment ago now
    // decode as CBOR.
    ASSERT_TRUE(CBORCodec::shared()->decodeTree(storedBytes()));
    std::vector<Entry> after{{false, NameSearchOption::length(3), false}};
    after.insert(after.end(), expected.begin(), expected.end());
    EXPECT_EQ(row()->history(), after);

    // A CBOR list with one bad entry keeps the others.
    QVariantList cbor{after.front().toSettingValue(), QVariant(QStringLiteral("not an entry")),
                      expected.front().toSettingValue()};
    storeBytes(CBORCodec::shared()->encodeTree(cbor).value());
    EXPECT_EQ(row()->history(), (std::vector<Entry>{after.front(), expected.front()}));

    // Bytes in neither format read as no history, and the row goes on working.
    storeBytes("not a history");
    EXPECT_TRUE(row()->history().empty());
}

// Checks one fault at a time, so that each dropped entry has just one reason to be dropped.
TEST_F(NameRowTest, StoredEntriesOfTheWrongShapeAreDroppedAndARepeatIsReadOnce) {
    const QVariantMap good{
        {QStringLiteral("caseSensitive"), false},
        {QStringLiteral("negate"), false},
        {QStringLiteral("options"), QVariantMap{{QStringLiteral("type"), QStringLiteral("startsWith")},
                                                {QStringLiteral("value"), QVariantList{QStringLiteral("a")}},
                                                {QStringLiteral("ignoringCase"), true}}}};
    // Copies the good entry and replaces one of its keys, leaving the original as it was for the
    // next row.
    const auto with = [&good](const QString& field, const QVariant& value) {
        QVariantMap entry = good;
        entry.insert(field, value);
        return QVariant(entry);
    };
    // Does the same one level down: it replaces a key inside the options and puts the changed
    // options back into a copy of the entry.
    const auto withOption = [&good, &with](const QString& field, const QVariant& value) {
        QVariantMap options = good.value(QStringLiteral("options")).toMap();
        options.insert(field, value);
        return with(QStringLiteral("options"), options);
    };
    const QVariantList stored{
        good,
        with(QStringLiteral("caseSensitive"), QStringLiteral("yes")),
        with(QStringLiteral("negate"), 0),
        with(QStringLiteral("options"), QVariantList{}),
        withOption(QStringLiteral("type"), 3),
        withOption(QStringLiteral("value"), QStringLiteral("a")),
        withOption(QStringLiteral("value"), QVariantList{QStringLiteral("a"), 7}),
        withOption(QStringLiteral("regexOptions"), QStringLiteral("i")),
        // No name holds a NUL or a "/"; a pattern may still speak of "/".
        withOption(QStringLiteral("value"), QVariantList{QStringLiteral("a"), QString::fromUtf16(u"b\0c", 3)}),
        withOption(QStringLiteral("value"), QVariantList{QStringLiteral("x/y")}),
        with(QStringLiteral("options"),
             QVariantMap{{QStringLiteral("type"), QStringLiteral("matches")},
                         {QStringLiteral("value"), QVariantList{QString::fromUtf16(u"a\0", 2)}}}),
        with(QStringLiteral("options"),
             QVariantMap{{QStringLiteral("type"), QStringLiteral("matches")},
                         {QStringLiteral("value"), QVariantList{QStringLiteral("^[^/]+$")}}}),
        good,
        // Optional keys of the wrong type read as their defaults.
        withOption(QStringLiteral("ignoringCase"), QStringLiteral("true")),
        with(QStringLiteral("options"), QVariantMap{{QStringLiteral("type"), QStringLiteral("contains")},
                                                    {QStringLiteral("value"), QVariantList{QStringLiteral("b")}},
                                                    {QStringLiteral("joinType"), 1}}),
    };
    storeBytes(CBORCodec::shared()->encodeTree(stored).value());
    // Of the fifteen stored entries four remain. The same letter "a" appears twice, because
    // entries that differ only in ignoringCase are different entries.
    const std::vector<Entry> expected{
        {false, NameSearchOption::startsWith({QStringLiteral("a")}, true), false},
        {false, regex(QStringLiteral("^[^/]+$")), false},
        {false, NameSearchOption::startsWith({QStringLiteral("a")}, false), false},
        {false, NameSearchOption::contains({QStringLiteral("b")}, BooleanOperator::Or, false), false},
    };
    EXPECT_EQ(row()->history(), expected);
    const QString skipped = QStringLiteral("skipping a history entry that cannot be read. key=find-name-history");
    // Nine entries are skipped with a message. Two more vanish silently as repeats: the second
    // good one, and the one whose regexOptions is text, since that optional key falls back to its
    // default and the entry then equals the first.
    EXPECT_EQ(log.text().count(skipped), 9);

    // Later History clicks use the list read, without decoding it again, until the stored list changes.
    QTest::mouseClick(child<QToolButton>("nameHistoryButton"), Qt::LeftButton);
    row()->historyMenu()->hide();
    QTest::mouseClick(child<QToolButton>("nameHistoryButton"), Qt::LeftButton);
    row()->historyMenu()->hide();
    // Four entries, a separator and the item that clears the history.
    EXPECT_EQ(row()->historyMenu()->actions().size(), 6);
    // The count has not moved after two clicks, so the bad entries were not read a second time.
    EXPECT_EQ(log.text().count(skipped), 9);
    // The new list holds one bad and one good entry, so reading it adds exactly one message to the
    // nine.
    storeBytes(CBORCodec::shared()->encodeTree(QVariantList{stored.at(1), good}).value());
    EXPECT_EQ(row()->history(), (std::vector<Entry>{expected.front()}));
    EXPECT_EQ(log.text().count(skipped), 10);
}

// Each row keeps the list it has read, but has to add to what is stored now and not to its own
// older copy.
TEST_F(NameRowTest, TwoWindowsAddToOneHistory) {
    FindWindow* other = open();
    const auto a = named(NameSearchOption::contains({QStringLiteral("a")}, BooleanOperator::And, true));
    const auto b = named(NameSearchOption::contains({QStringLiteral("b")}, BooleanOperator::And, true));
    // Both rows have read the history before either records.
    EXPECT_TRUE(row()->history().empty());
    EXPECT_TRUE(other->nameRow()->history().empty());
    startSearchWith(a);
    // This row last read an empty list. If it saved that list with "b" added, the "a" recorded by
    // the first window would be lost.
    other->core()->send(SearchStarted(ActiveSearch(), b));
    other->core()->send(SearchTerminated(false));
    const std::vector<Entry> both{{false, b.name->options, false}, {false, a.name->options, false}};
    EXPECT_EQ(row()->history(), both);
    EXPECT_EQ(other->nameRow()->history(), both);
}

// Loading an entry must give the same criterion, widgets and formatter as entering it by hand.
TEST_F(NameRowTest, TheMenuOffersTheEntriesAndLoadsOneAsTypingWould) {
    QMenu* menu = row()->historyMenu();
    QTest::mouseClick(child<QToolButton>("nameHistoryButton"), Qt::LeftButton);
    // An empty history shows one disabled item and offers nothing to clear.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("No history"));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    menu->hide();

    // A name typed and searched for comes back from the menu as the same criterion.
    type(QStringLiteral("notes"));
    newLine();
    type(QStringLiteral("todo"));
    // The click sends the criterion from the text at once, so no applyPendingEdit is needed before
    // the state is read.
    click(caseBox());
    const auto typed = state().criteria.name;
    ASSERT_TRUE(typed);
    startSearchWith(state().criteria);
    startSearchWith(named(NameSearchOption::length(4)));

    QTest::mouseClick(child<QToolButton>("nameHistoryButton"), Qt::LeftButton);
    // These actions are triggered further down with the menu hidden, so hiding it must not delete
    // them. No History click comes in between.
    const auto items = menu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Has length exactly 4"));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("Contains all of \"notes\",\"todo\" (case-sensitive)"));
    EXPECT_TRUE(items.at(2)->isSeparator());
    EXPECT_EQ(items.at(3)->text(), QStringLiteral("Clear history"));
    menu->hide();

    // Loading the length entry sets the field up for numbers, as choosing the length does.
    recorder.clear();
    items.at(0)->trigger();
    // Loading changes the popup, the field and the boxes, yet these changes must add up to one
    // update.
    EXPECT_EQ(recorder.count<NameCriterionUpdated>(), 1U);
    EXPECT_EQ(lastSent()->option, NameSearchOption::length(4));
    EXPECT_EQ(popup()->currentIndex(), 6);
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("4"));
    EXPECT_FALSE(caseBox()->isEnabled());
    ASSERT_NE(row()->formatter(), nullptr);
    row()->formatter()->setBeep([] {});
    type(QStringLiteral("x"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("4"));

    // Sets the widgets to something other than the next entry, so that what is checked afterwards
    // must have been restored by it.
    caseBox()->setChecked(false);
    erase();
    row()->applyPendingEdit();
    recorder.clear();
    items.at(1)->trigger();
    EXPECT_EQ(recorder.count<NameCriterionUpdated>(), 1U);
    EXPECT_EQ(popup()->currentIndex(), 0);
    EXPECT_TRUE(caseBox()->isChecked());
    EXPECT_TRUE(caseBox()->isEnabled());
    EXPECT_TRUE(enabledBox()->isChecked());
    EXPECT_EQ(row()->formatter(), nullptr);
    // Compares the whole criterion: both values, the And between them, the case setting and the
    // negation.
    EXPECT_EQ(state().criteria.name, typed);

    items.at(3)->trigger();
    // Clearing removes the key itself rather than storing an empty list.
    EXPECT_FALSE(Settings().contains(NameRow::historyKey));
    EXPECT_TRUE(row()->history().empty());
}

// Makes writing fail for real, through the file system, and expects saving and clearing to report
// it with messages of their own.
TEST_F(NameRowTest, AHistoryThatCannotBeWrittenIsLoggedAsAFailure) {
    // This first save makes sure that there is a settings file to move aside.
    startSearchWith(named(NameSearchOption::length(1)));
    // A folder where the settings file should be: nothing can be written there.
    const QString file = Settings::standardFilePath();
    const QString kept = file + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(file, kept));
    // Despite its name, file is now the path of a folder, which stands in the way of any write to
    // the settings.
    ASSERT_TRUE(QDir().mkpath(file));
    startSearchWith(named(NameSearchOption::length(2)));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to save history for name search.")));
    row()->clearHistory();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to clear history for name search.")));
    // The folder has to go before the file is moved back, because QFile::rename does not replace
    // something that exists.
    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_TRUE(QFile::rename(kept, file));
}

} // namespace
} // namespace tarrowin::testing
