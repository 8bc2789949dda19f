/*
 * Checks how FindWindowState changes with each event and what it does with the results when a
 * search ends. The first group of tests folds events into a fresh state by calling react()
 * directly, without a Find window. The second group adds an AppDelegate and fake window services,
 * because ending a search hands its results on to list or info windows. That handover finishes
 * after react() has returned, so these tests wait with eventually() for what should happen and
 * call settle() before checking that nothing more did.
 */
#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/FindWindowState.h"

#include "Shell/AppDelegate.h"
#include "Platform/WindowOrder.h"
#include "Shell/FakeWindowServices.h"
#include "Utilities/FileSystems.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace tarrowin {
namespace {

using namespace testing;
using Paths = std::vector<Path>;

Path pathTo(const QByteArray& path) { return Path(FileSystems::defaultSystem(), FileUrl::fromBytesExactly(path)); }

// Paths /found/from up to but not including from + count: numbered(2, 3) gives /found/2, /found/3
// and /found/4. Ranges that meet, such as (0, 2) and (2, 3), therefore join into numbered(0, 5).
Paths numbered(int from, int count) {
    Paths paths;
    for (int index = from; index < from + count; ++index)
        paths.push_back(pathTo("/found/" + QByteArray::number(index)));
    return paths;
}

// Applies the events in order to a default state and returns what is left, so a row's outcome
// depends on its own events alone.
FindWindowState applied(const std::vector<EventPtr>& events) {
    FindWindowState state;
    for (const EventPtr& event : events)
        state.react(*event);
    return state;
}

// Builds the event in place as a shared const object, so events of different kinds fit into one
// list.
template <class SomeEvent, class... Arguments> EventPtr event(Arguments&&... arguments) {
    return std::make_shared<const SomeEvent>(std::forward<Arguments>(arguments)...);
}

const NameSearchOption readme = NameSearchOption::contains({"readme"}, BooleanOperator::And, true);

TEST(FindWindowStateTest, StartsAtTheStartUpVolumeWithNoCriteriaNoSearchANewListAndNoLimit) {
    const FindWindowState state;
    EXPECT_EQ(state.location, SearchLocation::root());
    EXPECT_EQ(state.criteria, SearchDescriptor());
    EXPECT_FALSE(state.criteria.includePackageContents);
    EXPECT_FALSE(state.currentSearch.has_value());
    EXPECT_EQ(state.resultAction, ResultAction::newList);
    EXPECT_FALSE(state.maxResults.has_value());
}

TEST(FindWindowStateTest, EachCriterionEventSetsOrClearsItsCriterion) {
    // expect edits a default descriptor, and the result is compared whole. A row thus also proves
    // that its events left the other criteria alone, and an empty expect means that nothing
    // remains set.
    struct Row {
        const char* what;
        std::vector<EventPtr> events;
        std::function<void(SearchDescriptor&)> expect;
    };
    const TypeDescriptor symlinks = TypeDescriptor::file(FileKind::symlink, true);
    // The first argument of the on/off events says whether the criterion applies, and the rest say
    // what it is. Visibility (true, false) therefore sets invisible to false, while (false, true)
    // clears it. The "off" rows switch a criterion on first, since clearing one that was never set
    // would prove nothing.
    const std::vector<Row> rows = {
        {"name on",
         {event<NameCriterionUpdated>(true, readme, false, true)},
         [&](SearchDescriptor& c) {
             // The event's last two arguments land on either side of the option: (true, readme,
             // false, true) becomes {false, readme, true}.
             c.name = SearchDescriptor::NameCriterion{false, readme, true};
         }},
        {"name off",
         {event<NameCriterionUpdated>(true, readme, false, true),
          event<NameCriterionUpdated>(false, readme, false, true)},
         [](SearchDescriptor&) {}},
        {"an invalid pattern keeps the valid one",
         {event<NameCriterionUpdated>(true, readme, true, false), event<InvalidRegexPatternEntered>()},
         [&](SearchDescriptor& c) {
             // The criterion is the one from the event before: an invalid pattern leaves the last
             // valid name criterion in force.
             c.name = SearchDescriptor::NameCriterion{true, readme, false};
         }},
        {"extension on",
         {event<ExtensionCriterionUpdated>(true, QStringLiteral("txt"), true)},
         [](SearchDescriptor& c) {
             c.extension = SearchDescriptor::ExtensionCriterion{QStringLiteral("txt"), true};
         }},
        {"extension off",
         {event<ExtensionCriterionUpdated>(true, QStringLiteral("txt"), true),
          event<ExtensionCriterionUpdated>(false, QStringLiteral("txt"), true)},
         [](SearchDescriptor&) {}},
        {"visibility on",
         {event<VisibiltyCriterionUpdated>(true, false)},
         [](SearchDescriptor& c) { c.invisible = false; }},
        {"visibility off",
         {event<VisibiltyCriterionUpdated>(true, true), event<VisibiltyCriterionUpdated>(false, true)},
         [](SearchDescriptor&) {}},
        {"package contents",
         {event<PackageCriterionUpdated>(true)},
         [](SearchDescriptor& c) { c.includePackageContents = true; }},
        {"package contents off again",
         {event<PackageCriterionUpdated>(true), event<PackageCriterionUpdated>(false)},
         [](SearchDescriptor&) {}},
        {"package requirement on",
         {event<PackageRequirementCriterionUpdated>(true, false)},
         [](SearchDescriptor& c) { c.isPackage = false; }},
        {"package requirement off",
         {event<PackageRequirementCriterionUpdated>(true, true),
          event<PackageRequirementCriterionUpdated>(false, true)},
         [](SearchDescriptor&) {}},
        {"kind on", {event<FileKindCriterionUpdate>(true, symlinks)}, [&](SearchDescriptor& c) { c.type = symlinks; }},
        {"kind off",
         {event<FileKindCriterionUpdate>(true, symlinks), event<FileKindCriterionUpdate>(false, symlinks)},
         [](SearchDescriptor&) {}},
    };
    for (const Row& row : rows) {
        SearchDescriptor expected;
        row.expect(expected);
        EXPECT_EQ(applied(row.events).criteria, expected) << row.what;
    }
}

TEST(FindWindowStateTest, AnInvalidPatternHoldsItsReasonUntilTheRowSendsACriterionAgain) {
    FindWindowState state = applied({event<NameCriterionUpdated>(true, readme, true, false),
                                     event<InvalidRegexPatternEntered>(QStringLiteral("missing close bracket"))});
    EXPECT_EQ(state.invalidNamePattern, QStringLiteral("missing close bracket"));
    // An event from another row leaves the reason standing.
    state.react(ExtensionCriterionUpdated(true, QStringLiteral("jpg"), false));
    EXPECT_TRUE(state.invalidNamePattern.has_value());
    // A name event clears the reason even when it switches the criterion off; it need not bring a
    // valid pattern.
    state.react(NameCriterionUpdated(false, readme, true, false));
    EXPECT_FALSE(state.invalidNamePattern.has_value());
    EXPECT_FALSE(state.criteria.name.has_value());
}

TEST(FindWindowStateTest, LocationResultActionAndMaximumFollowTheirEvents) {
    const Path folder = pathTo("/chosen/");
    const FindWindowState state = applied({
        event<SearchLocationUpdated>(SearchLocation::other({folder}, {})),
        event<ResultActionUpdated>(ResultAction::infoWindow),
        event<MaxResultsUpdated>(10),
    });
    EXPECT_EQ(state.location, SearchLocation::other({folder}, {}));
    EXPECT_EQ(state.location.included(), Paths{folder});
    EXPECT_EQ(state.resultAction, ResultAction::infoWindow);
    EXPECT_EQ(state.maxResults, 10);
    // nullopt takes an earlier limit away again.
    EXPECT_FALSE(
        applied({event<MaxResultsUpdated>(10), event<MaxResultsUpdated>(std::nullopt)}).maxResults.has_value());
    EXPECT_EQ(applied({event<SearchLocationUpdated>(SearchLocation::home())}).location.kind(),
              SearchLocation::Kind::home);
}

TEST(FindWindowStateTest, ResultActionsHaveTheirPopUpTagsAsRawValues) {
    EXPECT_EQ(resultActionFromRawValue(0), ResultAction::newList);
    EXPECT_EQ(resultActionFromRawValue(1), ResultAction::addToFrontList);
    EXPECT_EQ(resultActionFromRawValue(4), ResultAction::infoWindow);
    // 2 and 3 lie between valid values yet name no action, so checking the range alone would not
    // do.
    for (int other : {-1, 2, 3, 5})
        EXPECT_FALSE(resultActionFromRawValue(other).has_value()) << other;
}

TEST(FindWindowStateTest, BatchesJoinOnlyTheRunningSearchInArrivalOrder) {
    // The two searches must have different identities, since that is how the state tells their
    // events apart. The second is never started, so its events look like those of a search that is
    // over.
    const ActiveSearch search;
    const ActiveSearch earlier;
    struct Row {
        const char* what;
        std::vector<EventPtr> events;
        std::optional<Paths> results; // absent: no running search
    };
    // An absent result and an empty one mean different things here: nullopt says that no search is
    // running, Paths{} that one is running and has accepted nothing. After its completion a search
    // takes no more batches, even with the right identity.
    const std::vector<Row> rows = {
        {"a batch before the start",
         {event<SearchResultsUpdated>(numbered(0, 2), false, search.identity)},
         std::nullopt},
        {"batches in order",
         {event<SearchStarted>(search, SearchDescriptor()),
          event<SearchResultsUpdated>(numbered(0, 2), false, search.identity),
          event<SearchResultsUpdated>(numbered(2, 3), false, search.identity)},
         numbered(0, 5)},
        {"a batch of an ended search",
         {event<SearchStarted>(search, SearchDescriptor()),
          event<SearchResultsUpdated>(numbered(0, 2), false, earlier.identity)},
         Paths{}},
        {"the completion of an ended search",
         {event<SearchStarted>(search, SearchDescriptor()),
          event<SearchResultsUpdated>(numbered(0, 1), false, search.identity),
          event<SearchCompleted>(earlier.identity)},
         numbered(0, 1)},
        {"a batch after the completion",
         {event<SearchStarted>(search, SearchDescriptor()), event<SearchCompleted>(search.identity),
          event<SearchResultsUpdated>(numbered(0, 1), false, search.identity)},
         std::nullopt},
        {"termination without a search", {event<SearchTerminated>(true)}, std::nullopt},
    };
    for (const Row& row : rows) {
        const FindWindowState state = applied(row.events);
        // Must stop the test on a mismatch, because the next check reads currentSearch without
        // testing it again.
        ASSERT_EQ(state.currentSearch.has_value(), row.results.has_value()) << row.what;
        if (row.results) {
            EXPECT_EQ(state.currentSearch->results.all(), *row.results) << row.what;
        }
    }
    // Copies of a search share their cancellation, so this also covers the ones inside the events:
    // neither a completion nor an ignored event asks the walks to stop.
    EXPECT_FALSE(search.cancellation.isCancellationRequested());
}

TEST(FindWindowStateTest, CopiesOfTheStateShareTheirResultsAndKeepTheirOwnCount) {
    FindWindowState state = applied({event<SearchStarted>(ActiveSearch(), SearchDescriptor())});
    const quint64 running = state.currentSearch->identity;
    state.react(SearchResultsUpdated(numbered(0, 3), false, running));
    // Copied while the search holds three results; it must go on reporting three whatever the
    // other copy receives.
    const FindWindowState before = state;
    // Adds /found/3 to /found/5002, which makes 5003 results with /found/4999 at index 4999.
    state.react(SearchResultsUpdated(numbered(3, 5000), false, running));
    EXPECT_EQ(before.currentSearch->results.size(), 3);
    EXPECT_EQ(state.currentSearch->results.size(), 5003);
    EXPECT_EQ(state.currentSearch->results.at(4999), numbered(4999, 1).front());

    // An older copy that takes a batch of its own no longer sees the newer one's paths, nor changes them.
    FindWindowState branch = before;
    // Both copies now have a result at index 3: /found/100 here and /found/3 in the newer state.
    // Each must read back its own.
    branch.react(SearchResultsUpdated(numbered(100, 1), false, running));
    EXPECT_EQ(branch.currentSearch->results.all(),
              (Paths{numbered(0, 3)[0], numbered(0, 3)[1], numbered(0, 3)[2], numbered(100, 1)[0]}));
    EXPECT_EQ(state.currentSearch->results.size(), 5003);
    // Taking the branch's batch must not have overwritten the newer copy's fourth path.
    EXPECT_EQ(state.currentSearch->results.at(3), numbered(3, 1).front());
}

// Results handed on through the application-wide store to fake windows.
class FindWindowResultsTest : public ::testing::Test {
protected:
    FakeWindowServices windows;
    AppDelegate delegate;

    // A running search with `count` results, as the state holds it after its batches.
    FindWindowState running(int count, ResultAction action = ResultAction::newList,
                            std::optional<int> maximum = std::nullopt) {
        FindWindowState state;
        // The action and the maximum come into play when the search ends; the maximum does not
        // keep batches out, so the state can hold more results than it allows.
        state.resultAction = action;
        state.maxResults = maximum;
        // A new search for each call, so a test can run several in turn. It is kept outside the
        // state because the tests still need its identity and cancellation once the state has
        // dropped it.
        search = ActiveSearch();
        state.react(SearchStarted(*search, SearchDescriptor()));
        // For zero results no batch is sent at all, as in a search that never finds anything.
        if (count > 0)
            state.react(SearchResultsUpdated(numbered(0, count), false, search->identity));
        return state;
    }

    std::optional<ActiveSearch> search;
};

TEST_F(FindWindowResultsTest, ShowingResultsOpensANewListWithTheFirstMaximumInArrivalOrder) {
    // 25 results against a maximum of 10, so /found/0 to /found/9 are handed on.
    FindWindowState state = running(25, ResultAction::newList, 10);
    state.react(SearchTerminated(true));
    // Showing results ends the search early, so its walks are told to stop as well.
    EXPECT_TRUE(search->cancellation.isCancellationRequested());
    EXPECT_FALSE(state.currentSearch.has_value());
    ASSERT_TRUE(eventually([&] { return windows.listWindows.size() == 1 && windows.listWindows[0]->shown == 1; }));
    // One inner list: the ten paths arrive in a single call, not one by one.
    EXPECT_EQ(windows.listWindows[0]->added, std::vector<Paths>{numbered(0, 10)});
    // Gives any work still queued the chance to run, so that a second window would be counted.
    settle();
    EXPECT_EQ(windows.windowCount(), 1u);
}

TEST_F(FindWindowResultsTest, CancellingStopsTheWalksAndOpensNothing) {
    FindWindowState state = running(25, ResultAction::newList, 10);
    // false drops the results. The walks are stopped just as with true, but nothing is handed on.
    state.react(SearchTerminated(false));
    EXPECT_TRUE(search->cancellation.isCancellationRequested());
    EXPECT_FALSE(state.currentSearch.has_value());
    // Without this the count of zero could be read before a queued window had opened.
    settle();
    EXPECT_EQ(windows.windowCount(), 0u);
}

TEST_F(FindWindowResultsTest, ShowingResultsInAnInfoWindowOpensOneForAllOrNoneWithoutResults) {
    FindWindowState state = running(3, ResultAction::infoWindow);
    state.react(SearchTerminated(true));
    ASSERT_TRUE(eventually([&] { return windows.infoWindows.size() == 1 && windows.infoWindows[0]->shown == 1; }));
    EXPECT_EQ(windows.infoWindows[0]->initialized, std::vector<Paths>{numbered(0, 3)});

    // An info window has nothing to show without results, so none opens and the count stays at the
    // one from above.
    FindWindowState empty = running(0, ResultAction::infoWindow);
    empty.react(SearchTerminated(true));
    EXPECT_FALSE(empty.currentSearch.has_value());
    settle();
    EXPECT_EQ(windows.windowCount(), 1u);
}

TEST_F(FindWindowResultsTest, ShowingNoResultsInANewListOpensAnEmptyList) {
    FindWindowState state = running(0);
    state.react(SearchTerminated(true));
    // Unlike the info window, a list is opened even without results; it is shown but receives no
    // paths.
    ASSERT_TRUE(eventually([&] { return windows.listWindows.size() == 1 && windows.listWindows[0]->shown == 1; }));
    EXPECT_TRUE(windows.listWindows[0]->added.empty());
}

TEST_F(FindWindowResultsTest, AddingToTheFrontListReachesOnlyTheFrontmostOrANewOneWhenNoneIsOpen) {
    // No list is open yet, so the action falls back to opening a new one.
    FindWindowState alone = running(2, ResultAction::addToFrontList);
    alone.react(SearchTerminated(true));
    ASSERT_TRUE(eventually([&] { return windows.listWindows.size() == 1; }));
    EXPECT_EQ(windows.listWindows[0]->added, std::vector<Paths>{numbered(0, 2)});

    QWidget back;
    QWidget front;
    // Ties each fake list to a widget, so that the window order can decide between them.
    const auto backList = windows.listWindowShownIn(&back);
    const auto frontList = windows.listWindowShownIn(&front);
    WindowOrder::bringToFront(&back);
    // Raised last, which makes it the frontmost.
    WindowOrder::bringToFront(&front);
    // Three results with a maximum of two: the limit holds for an existing list as it does for a
    // new one.
    FindWindowState state = running(3, ResultAction::addToFrontList, 2);
    state.react(SearchTerminated(true));
    ASSERT_TRUE(eventually([&] { return !frontList->added.empty(); }));
    EXPECT_EQ(frontList->added, std::vector<Paths>{numbered(0, 2)});
    EXPECT_FALSE(frontList->addedOffTheMainThread);
    settle();
    EXPECT_TRUE(backList->added.empty());
    // Still the list opened at the start: the two tied to widgets are not counted here, and no
    // further one was opened.
    EXPECT_EQ(windows.listWindows.size(), 1u);
}

TEST_F(FindWindowResultsTest, ASearchThatRunsToItsEndHandsOnItsResultsAsShowResultsDoes) {
    // Twelve results in two batches, a maximum of ten: the ten that arrived first go where the pop-up says.
    const auto completed = [this](ResultAction action) {
        // Seven results and then five make twelve. The maximum of ten takes all of the first batch
        // and /found/7 to /found/9 from the second.
        FindWindowState state = running(7, action, 10);
        state.react(SearchResultsUpdated(numbered(7, 5), false, search->identity));
        state.react(SearchCompleted(search->identity));
        EXPECT_FALSE(state.currentSearch.has_value());
        // Set for an empty search alone; here there were results to hand on.
        EXPECT_FALSE(state.searchThatFoundNothing.has_value());
    };
    completed(ResultAction::infoWindow);
    ASSERT_TRUE(eventually([&] { return windows.infoWindows.size() == 1 && windows.infoWindows[0]->shown == 1; }));
    EXPECT_EQ(windows.infoWindows[0]->initialized, std::vector<Paths>{numbered(0, 10)});

    completed(ResultAction::newList);
    // Waits for the paths as well as the window, since the next line reads them.
    ASSERT_TRUE(eventually([&] { return windows.listWindows.size() == 1 && !windows.listWindows[0]->added.empty(); }));
    EXPECT_EQ(windows.listWindows[0]->added, std::vector<Paths>{numbered(0, 10)});

    QWidget front;
    const auto frontList = windows.listWindowShownIn(&front);
    WindowOrder::bringToFront(&front);
    completed(ResultAction::addToFrontList);
    ASSERT_TRUE(eventually([&] { return !frontList->added.empty(); }));
    EXPECT_EQ(frontList->added, std::vector<Paths>{numbered(0, 10)});
    settle();
    // One info window and one new list. The third run went to the front list, which is not part of
    // this count.
    EXPECT_EQ(windows.windowCount(), 2u);
}

TEST_F(FindWindowResultsTest, ASearchThatFindsNothingOpensNothingAndIsKnownToHaveFoundNothing) {
    FindWindowState state = running(0, ResultAction::newList);
    // Noted beforehand, because the state drops the search on completion and then identifies it by
    // this number.
    const quint64 empty = search->identity;
    state.react(SearchCompleted(empty));
    EXPECT_FALSE(state.currentSearch.has_value());
    EXPECT_EQ(state.searchThatFoundNothing, empty);
    settle();
    EXPECT_EQ(windows.windowCount(), 0u);
    // The walks ended by themselves, so a completion has nothing to cancel, unlike a termination.
    EXPECT_FALSE(search->cancellation.isCancellationRequested());

    // The next search starts afresh; a completion of the old one is no news about it.
    const ActiveSearch next;
    // Starting a search clears the note about the last one.
    state.react(SearchStarted(next, SearchDescriptor()));
    EXPECT_FALSE(state.searchThatFoundNothing.has_value());
    // Carries the old identity, so it must neither end the running search nor mark it as having
    // found nothing.
    state.react(SearchCompleted(empty));
    EXPECT_TRUE(state.currentSearch.has_value());
    EXPECT_FALSE(state.searchThatFoundNothing.has_value());
}

} // namespace
} // namespace tarrowin
