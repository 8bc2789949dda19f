/*
 * Feeds events to a RenameDialogState and checks whether the rule they build is valid, which
 * strategy it yields and what that strategy does to a name. The small helpers build events, and
 * after() applies them in order to a fresh state, so a table row is a whole history of user input.
 * The other tests look at the fields directly: the initial values, the limit remembered while
 * trimming is off, and the items' paths after a rename.
 */
#include "Common/RenameDialogEvents.h"
#include "Common/RenameDialogState.h"
#include "Utilities/FileSystems.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace tarrowin::testing {
namespace {

// Decodes UTF-8, so the table can spell a combining accent by its bytes.
QString t(const char* utf8) { return QString::fromUtf8(utf8); }

// Makes the event const and shared, and forwards its arguments as they came, moved ones as
// rvalues.
template <class SomeEvent, class... Values> EventPtr event(Values&&... values) {
    return std::make_shared<const SomeEvent>(std::forward<Values>(values)...);
}

// Order matters: a change of mode can drop a value sent before it, as the rows about going back to
// replace show.
RenameDialogState after(const std::vector<EventPtr>& events) {
    RenameDialogState state;
    for (const EventPtr& sent : events) {
        state.react(*sent);
    }
    return state;
}

EventPtr mode(ChangeMode changeMode) { return event<NameChangeModeUpdated>(changeMode); }
EventPtr pattern(const char* text) { return event<PatternUpdated>(t(text)); }
EventPtr replacement(std::optional<QString> text) { return event<ReplacementValueUpdated>(std::move(text)); }
// A string literal picks this overload, because its conversion to a pointer beats the one to an
// optional.
EventPtr replacement(const char* text) { return replacement(std::optional<QString>(t(text))); }
EventPtr maxLength(std::optional<int> length) { return event<MaxNameLengthUpdated>(length); }

struct Row {
    const char* what;
    std::vector<EventPtr> events;
    // Separate from the strategy, because a rule can be valid and still give none, as with a
    // maximum of 7.
    bool valid;
    // With a strategy: a name and the new name it gives; absent when the state gives no strategy.
    std::optional<std::pair<QString, QString>> renames;
};

// The example a row's strategy must satisfy, as the old name and the name expected for it.
std::optional<std::pair<QString, QString>> gives(const char* name, const char* newName) {
    return std::pair{t(name), t(newName)};
}
const std::optional<std::pair<QString, QString>> noStrategy;

TEST(RenameDialogStateTest, EachRuleIsValidWhenItsModeHasWhatItNeedsAndGivesItsStrategy) {
    // Lengths include the extension when it is kept: a maximum of 8 leaves 3 characters beside
    // .jpeg, hence pho.jpeg, and 8 without it, hence photogra. With prefix, suffix and title case,
    // report.txt would be New Report Copy.txt; a maximum of 12 leaves 8 beside .txt, which gives
    // New Repo.txt.
    const std::vector<Row> rows{
        {"the initial state", {}, false, noStrategy},
        {"a pattern without replacement", {pattern("a")}, false, noStrategy},
        {"a replacement without pattern", {replacement("x")}, false, noStrategy},
        {"an empty replacement", {pattern("a"), replacement("")}, false, noStrategy},
        {"a pattern and a replacement", {pattern("a"), replacement("x")}, true, gives("banana.txt", "bxnana.txt")},
        {"every match, at the end",
         {pattern("a"), replacement("x"), event<ReplacementModeChanged>(ReplacementMode::all),
          event<MatchLocationsChanged>(MatchLocation::end)},
         true,
         gives("banana.txt", "bananx.txt")},
        {"case-insensitive",
         {pattern("A"), replacement("o"), event<ReplacementModeChanged>(ReplacementMode::all),
          event<CaseSensitivityToggled>(false)},
         true,
         gives("Banana", "Bonono")},
        {"none with an empty pattern renames nothing", {mode(ChangeMode::none())}, true, gives("a.txt", "a.txt")},
        {"none with prefix, suffix, case and length",
         {mode(ChangeMode::none()), event<PrefixChanged>(true, t("new ")), event<SuffixChanged>(true, t(" copy")),
          event<CaseFormatChanged>(CaseFormat::title), maxLength(12)},
         true,
         gives("report.txt", "New Repo.txt")},
        {"delete text", {mode(ChangeMode::remove(false)), pattern(" copy")}, true, gives("a copy.txt", "a.txt")},
        {"delete text needs a pattern", {mode(ChangeMode::remove(false))}, false, noStrategy},
        {"delete characters", {mode(ChangeMode::remove(true)), pattern(" -")}, true, gives("my - file", "myfile")},
        {"delete characters needs a pattern", {mode(ChangeMode::remove(true))}, false, noStrategy},
        {"back to replace after delete needs the replacement again",
         {pattern("a"), replacement("x"), mode(ChangeMode::remove(false)), mode(ChangeMode::replace(false))},
         false,
         noStrategy},
        {"and is valid once it comes",
         {pattern("a"), replacement("x"), mode(ChangeMode::remove(true)), mode(ChangeMode::replace(false)),
          replacement("y")},
         true,
         gives("a", "y")},
        {"characters position by position",
         {mode(ChangeMode::replace(true)), pattern("abc"), replacement("xyz")},
         true,
         gives("cabbage", "zxyyxge")},
        {"characters of different counts",
         {mode(ChangeMode::replace(true)), pattern("abc"), replacement("xy")},
         false,
         noStrategy},
        {"characters are counted as the user sees them",
         {mode(ChangeMode::replace(true)), pattern("e\xcc\x81"), replacement("e")},
         true,
         gives("cafe\xcc\x81", "cafe")},
        {"characters need a pattern", {mode(ChangeMode::replace(true)), replacement("")}, false, noStrategy},
        {"a regular expression that does not compile", {mode(ChangeMode::regex()), pattern("(")}, false, noStrategy},
        {"a regular expression", {mode(ChangeMode::regex()), pattern("a+")}, true, gives("baaad", "bd")},
        {"a regular expression with a template",
         {mode(ChangeMode::regex()), pattern("([0-9]+)"), replacement("#$1"),
          event<ReplacementModeChanged>(ReplacementMode::all)},
         true,
         gives("track 12 of 20", "track #12 of #20")},
        {"a regular expression ignores the location",
         {mode(ChangeMode::regex()), pattern("a"), replacement("x"), event<MatchLocationsChanged>(MatchLocation::end)},
         true,
         gives("banana", "bxnana")},
        {"a regular expression without case",
         {mode(ChangeMode::regex()), pattern("b"), replacement("x"), event<CaseSensitivityToggled>(false)},
         true,
         gives("ABC", "AxC")},
        {"a maximum of 7 is valid without a strategy", {mode(ChangeMode::none()), maxLength(7)}, true, noStrategy},
        {"a maximum of 8", {mode(ChangeMode::none()), maxLength(8)}, true, gives("photograph.jpeg", "pho.jpeg")},
        {"a maximum kept while trimming is off",
         {mode(ChangeMode::none()), maxLength(5), event<TrimNameToggled>(false)},
         true,
         gives("photograph.jpeg", "photograph.jpeg")},
        {"a maximum without extensions kept",
         {mode(ChangeMode::none()), maxLength(8), event<ExtensionPreservationChanged>(false)},
         true,
         gives("photograph.jpeg", "photogra")},
        {"the prefix switched off whatever its text",
         {mode(ChangeMode::none()), event<PrefixChanged>(false, t("x-"))},
         true,
         gives("a", "a")},
        {"the case change removed",
         {mode(ChangeMode::none()), event<CaseFormatChanged>(CaseFormat::upper),
          event<CaseFormatChanged>(std::nullopt)},
         true,
         gives("a", "a")},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh state, so rows cannot affect one another.
        const RenameDialogState state = after(row.events);
        EXPECT_EQ(state.isValid(), row.valid) << row.what;
        const auto strategy = state.strategy();
        EXPECT_EQ(strategy != nullptr, row.renames.has_value()) << row.what;
        // A mismatch was reported just above; the example runs only when both sides are there.
        if (strategy && row.renames) {
            const RenamingResult result = strategy->apply(row.renames->first);
            // Stops the whole test, since a failed result has no new name to compare.
            ASSERT_TRUE(result.succeeded()) << row.what << ": " << result.error().toStdString();
            EXPECT_EQ(result.newName().toStdString(), row.renames->second.toStdString()) << row.what;
        }
    }
}

TEST(RenameDialogStateTest, TheInitialStateAndTheFieldsTheStrategyCarries) {
    const Path item(FileSystems::defaultSystem(), FileUrl::fromPath(QStringLiteral("/tmp/a")));
    RenameDialogState state({item});
    EXPECT_EQ(state.items(), std::vector<Path>{item});
    EXPECT_EQ(state.mode, ChangeMode::replace(false));
    EXPECT_EQ(state.prefix, QString());
    EXPECT_EQ(state.suffix, QString());
    EXPECT_FALSE(state.replacement);
    EXPECT_EQ(state.locations, MatchLocation::everywhere);
    EXPECT_EQ(state.replacementMode, ReplacementMode::first);
    EXPECT_TRUE(state.includeFiles);
    EXPECT_FALSE(state.includeFolders);

    state.react(NameChangeModeUpdated(ChangeMode::replace(true)));
    state.react(PatternUpdated(t("abc")));
    state.react(ReplacementValueUpdated(t("xyz")));
    const auto strategy = state.strategy();
    ASSERT_TRUE(strategy);
    const auto* pairs = strategy->name.as<NameModification::ReplaceCharacters>();
    ASSERT_TRUE(pairs);
    // Each pattern character faces the replacement at the same position, so a goes to x, b to y
    // and c to z.
    EXPECT_EQ(pairs->from, (std::vector<QString>{t("a"), t("b"), t("c")}));
    EXPECT_EQ(pairs->to, (std::vector<QString>{t("x"), t("y"), t("z")}));
    EXPECT_TRUE(strategy->applyToFiles);
    EXPECT_FALSE(strategy->applyToDirectories);
    EXPECT_EQ(strategy->prefix, QString());
    EXPECT_NE(state.strategy(), strategy) << "a new strategy every time";

    // A copy of the state shares the items and holds the rule as it was.
    const RenameDialogState copy = state;
    state.react(PatternUpdated(t("ab")));
    // Equal addresses, not just equal contents, show that copying a state does not copy its list
    // of items.
    EXPECT_EQ(&copy.items(), &state.items());
    EXPECT_EQ(copy.pattern, t("abc"));
}

TEST(RenameDialogStateTest, TheMaximumLengthSwitchesTrimmingAndIsKeptWhileOff) {
    RenameDialogState state;
    state.react(MaxNameLengthUpdated(12));
    EXPECT_TRUE(state.trimLength);
    EXPECT_EQ(state.maxNameLength, 12);
    // No length switches trimming off but leaves the 12 in place for when it comes back.
    state.react(MaxNameLengthUpdated(std::nullopt));
    EXPECT_FALSE(state.trimLength);
    EXPECT_EQ(state.maxNameLength, 12);
    // The replace mode would give no strategy without a pattern, and the lines below dereference
    // the strategy unchecked.
    state.react(NameChangeModeUpdated(ChangeMode::none()));
    EXPECT_FALSE(state.strategy()->maxLength);
    state.react(TrimNameToggled(true));
    EXPECT_TRUE(state.trimLength);
    EXPECT_EQ(state.strategy()->maxLength, 12);
}

TEST(RenameDialogStateTest, AfterARenameTheItemsAreHeldByTheirNewPaths) {
    auto at = [](const char* path) { return Path(FileSystems::defaultSystem(), FileUrl::fromPath(t(path))); };
    RenameDialogState state({at("/tmp/a"), at("/tmp/b"), at("/tmp/c")});
    const RenameDialogState before = state;
    // The old paths are looked up once each: a becomes b and stops there, although b itself
    // becomes b2, and c has no entry and stays.
    state.react(ApplicationEvents::ItemsRenamed({{at("/tmp/a"), at("/tmp/b")}, {at("/tmp/b"), at("/tmp/b2")}}));
    EXPECT_EQ(state.items(), (std::vector<Path>{at("/tmp/b"), at("/tmp/b2"), at("/tmp/c")}));
    // The copy made before the rename shares the list, so the state must take a new list instead
    // of changing the shared one.
    EXPECT_EQ(before.items(), (std::vector<Path>{at("/tmp/a"), at("/tmp/b"), at("/tmp/c")}));
}

} // namespace
} // namespace tarrowin::testing
