/*
 * Sends events straight to a window state, with no window around it, and checks what they leave
 * behind: the paths, the index of the shown one, the pending changes, the reason of a failed apply
 * and the time of the last update. A state starts with Initialized, and edits are then compared
 * with the attributes on disk. The larger tests are tables: a loop makes a fresh state for each
 * case, so nothing pending carries over, then sends the events and compares the fields. Order
 * matters there, because choosing an item discards the pending changes.
 */
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowState.h"
#include "InfoWindowFixture.h"
#include "Shell/ItemsTrashed.h"
#include "Models/FilePermissions.h"
#include "Models/FileTime.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/PosixFileAttributeView.h"

#include <QIcon>
#include <QThread>

#include <functional>
#include <map>

namespace tarrowin::testing {
namespace {

class InfoWindowStateTest : public InfoWindowFixture {
protected:
    InfoWindowState opened(const std::vector<Path>& paths) {
        InfoWindowState state;
        state.react(Initialized(paths));
        return state;
    }

    // The state's pending changes as field to "absent" or "present", which is what the cases below check.
    static std::map<EditableField, bool> pending(const InfoWindowState& state) {
        std::map<EditableField, bool> result;
        for (const auto& [field, value] : state.changes) {
            // An entry with an invalid value asks for the attribute to be removed, which differs
            // from no entry at all: removing the access date gives accessed -> false, leaving it
            // alone gives no key.
            result[field] = value.isValid();
        }
        return result;
    }
};

TEST_F(InfoWindowStateTest, OpensOnTheFirstItemAndOffersItAsTheSelection) {
    const Path first = pathOf(file("first"));
    const Path second = pathOf(file("second"));
    InfoWindowState state = opened({first, second});
    EXPECT_EQ(state.paths, (std::vector<Path>{first, second}));
    EXPECT_EQ(state.displayed, 0);
    EXPECT_TRUE(state.changes.empty());
    EXPECT_EQ(state.selectedItems(), std::vector<Path>{first});

    state.displayed = -1;
    EXPECT_TRUE(state.selectedItems().empty());
}

// A window of many items copies its state on every edit: the copies share one list of items until the items
// themselves change.
TEST_F(InfoWindowStateTest, EditsShareTheListOfItemsAndRenamesGiveANewOne) {
    const Path first = pathOf(file("first"));
    const Path second = pathOf(file("second"));
    const InfoWindowState before = opened({first, second});
    InfoWindowState after = before;
    after.react(FieldUpdated(EditableField::invisible, FieldValue(true)));
    after.react(StateReset());
    after.react(SelectedPathUpdated(second));
    EXPECT_TRUE(after.paths.isSameList(before.paths));

    // The pair reads from old to new path. Its target is the held first item, but its source is
    // not in the window, so the list must not be replaced.
    after.react(ApplicationEvents::ItemsRenamed(PathRenames{{pathOf(file("elsewhere")), first}}));
    EXPECT_TRUE(after.paths.isSameList(before.paths)) << "a rename of no item of the window";
    const Path renamed = pathOf(QDir(folder).filePath(QStringLiteral("renamed")));
    after.react(ApplicationEvents::ItemsRenamed(PathRenames{{second, renamed}}));
    EXPECT_FALSE(after.paths.isSameList(before.paths));
    EXPECT_EQ(after.paths, (std::vector<Path>{first, renamed}));
    // The earlier state must still hold the old path, which shows that a rename builds another
    // list instead of writing into the shared one.
    EXPECT_EQ(before.paths, (std::vector<Path>{first, second}));
}

// Each case sends its values in order to a window on one plain file and names the entries left pending.
TEST_F(InfoWindowStateTest, KeepsOnlyValuesThatDifferFromTheDisk) {
    // The name holds the accented letter as one code point; a case below sends it as e and a
    // combining accent, which must compare equal.
    const QString location = file("caf\u00e9.txt");
    const Path path = pathOf(location);
    const auto basic = path.fileSystem().basicAttributes(path);
    const auto posix = path.fileSystem().posixAttributes(path);
    ASSERT_TRUE(basic && posix);
    const FileTime modified = basic->lastModifiedDate();
    const FileTime accessed = basic->lastAccessedDate();
    // One hour before the date on disk, so it is sure to differ: 10000 seconds become 6400.
    const FileTime other{modified.seconds - 3600, 0};
    // Empty where no creation date can be had; the comparison with it therefore sits after the
    // table, under its own condition.
    const std::optional<FileTime> created = basic->creationDate();

    struct Case {
        const char* description;
        std::vector<std::pair<EditableField, FieldValue>> updates;
        std::map<EditableField, bool> expected; // field -> value present
    };
    // An empty expectation means the last value equals the disk; true marks a pending value, false
    // a pending removal. Icons and permissions stay whatever the disk holds: even the permissions
    // just read from the file remain pending. So does text sent for invisible, which otherwise
    // takes true or false. Two values for one field trace like this: no access date leaves
    // accessed -> false, then the date on disk takes that entry out again.
    const std::vector<Case> cases = {
        {"a new name stays", {{EditableField::name, QStringLiteral("other.txt")}}, {{EditableField::name, true}}},
        {"the name on disk again removes it",
         {{EditableField::name, QStringLiteral("x")}, {EditableField::name, QStringLiteral("caf\u00e9.txt")}},
         {}},
        {"the decomposed form of the name on disk counts as the same",
         {{EditableField::name, QStringLiteral("cafe\u0301.txt")}},
         {}},
        {"ticking and unticking invisible leaves nothing",
         {{EditableField::invisible, true}, {EditableField::invisible, false}},
         {}},
        {"a hidden extension stays",
         {{EditableField::hiddenExtension, true}},
         {{EditableField::hiddenExtension, true}}},
        {"the lock as on disk is no change", {{EditableField::fileLocked, false}}, {}},
        {"stationery as on disk is no change", {{EditableField::stationary, false}}, {}},
        {"another modification date stays",
         {{EditableField::modified, QVariant::fromValue(other)}},
         {{EditableField::modified, true}}},
        {"the modification date on disk is no change", {{EditableField::modified, QVariant::fromValue(modified)}}, {}},
        {"no access date is an absent entry",
         {{EditableField::accessed, FieldValue()}},
         {{EditableField::accessed, false}}},
        {"the access date on disk again removes the absent entry",
         {{EditableField::accessed, FieldValue()}, {EditableField::accessed, QVariant::fromValue(accessed)}},
         {}},
        {"no creation date never equals the disk",
         {{EditableField::created, FieldValue()}},
         {{EditableField::created, false}}},
        {"no type code on an item without one is no change", {{EditableField::typeCode, FieldValue()}}, {}},
        {"a type code on an item without one stays",
         {{EditableField::typeCode, QStringLiteral("TEXT")}},
         {{EditableField::typeCode, true}}},
        {"the owner on disk is no change", {{EditableField::owner, posix->owner()}}, {}},
        {"another owner stays",
         {{EditableField::owner, QStringLiteral("nobody-else")}},
         {{EditableField::owner, true}}},
        {"the group on disk is no change", {{EditableField::group, posix->group()}}, {}},
        {"an icon always stays", {{EditableField::icon, QVariant::fromValue(QIcon())}}, {{EditableField::icon, true}}},
        {"permissions always stay",
         {{EditableField::ownerPermissions, QVariant::fromValue(posix->permissions())}},
         {{EditableField::ownerPermissions, true}}},
        {"a value of the wrong type stays pending",
         {{EditableField::invisible, QStringLiteral("no")}},
         {{EditableField::invisible, true}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        InfoWindowState state = opened({path});
        // The values go to one state in turn, because a later value must also take out an entry
        // that an earlier one left.
        for (const auto& [field, value] : testCase.updates) {
            state.react(FieldUpdated(field, value));
        }
        EXPECT_EQ(pending(state), testCase.expected);
    }

    if (created) {
        InfoWindowState state = opened({path});
        state.react(FieldUpdated(EditableField::created, QVariant::fromValue(*created)));
        EXPECT_TRUE(state.changes.empty()) << "the creation date on disk is no change";
    }
}

TEST_F(InfoWindowStateTest, ComparesCodesWithTheFinderInformation) {
    const QString location = file("coded");
    setCodes(location, "TEXT", "ttxt");
    const Path path = pathOf(location);

    InfoWindowState state = opened({path});
    // Both codes travel in one event but are judged apart: the removal of TEXT differs from the
    // file and stays, while ttxt equals it and leaves no entry.
    state.react(
        FieldsUpdated({{EditableField::typeCode, FieldValue()}, {EditableField::creatorCode, QStringLiteral("ttxt")}}));
    EXPECT_EQ(pending(state), (std::map<EditableField, bool>{{EditableField::typeCode, false}}));

    state.react(FieldUpdated(EditableField::typeCode, QStringLiteral("TEXT")));
    EXPECT_TRUE(state.changes.empty());
}

TEST_F(InfoWindowStateTest, EmptiesThePendingChangesWhenTheyAreDealtWith) {
    const Path first = pathOf(file("first"));
    const Path second = pathOf(file("second"));
    const Path renamed = pathOf(file("renamed"));
    const Path stranger = pathOf(file("stranger"));

    struct Case {
        const char* description;
        std::function<EventPtr()> event;
        bool changesKept;
        int displayed;
        std::vector<Path> paths;
    };
    // Revert and a successful apply empty the changes, and so does choosing an item, even the
    // shown one or one the window does not hold; the unknown item leaves the index at 0. A failed
    // apply, a redraw and an unrelated event keep the edit. After an apply that renamed, only the
    // shown path is replaced: {first, second} becomes {renamed, second}.
    const std::vector<Case> cases = {
        {"revert", [] { return std::make_shared<StateReset>(); }, false, 0, {first, second}},
        {"a successful apply", [] { return std::make_shared<ChangesApplied>(); }, false, 0, {first, second}},
        {"an apply that renamed",
         [&] { return std::make_shared<ChangesApplied>(renamed); },
         false,
         0,
         {renamed, second}},
        {"a failed apply keeps them",
         [] { return std::make_shared<ChangesFailed>(QStringLiteral("disk full")); },
         true,
         0,
         {first, second}},
        {"choosing the shown item again",
         [&] { return std::make_shared<SelectedPathUpdated>(first); },
         false,
         0,
         {first, second}},
        {"choosing the second item",
         [&] { return std::make_shared<SelectedPathUpdated>(second); },
         false,
         1,
         {first, second}},
        {"choosing an item not in the window keeps the shown one",
         [&] { return std::make_shared<SelectedPathUpdated>(stranger); },
         false,
         0,
         {first, second}},
        {"a redraw", [] { return std::make_shared<InterfaceInvalidated>(); }, true, 0, {first, second}},
        {"an event of another kind", [] { return std::make_shared<Event>(); }, true, 0, {first, second}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        InfoWindowState state = opened({first, second});
        // Every case starts with one pending edit, without which kept and emptied changes would
        // look the same.
        state.react(FieldUpdated(EditableField::hiddenExtension, true));
        state.react(*testCase.event());
        EXPECT_EQ(!state.changes.empty(), testCase.changesKept);
        EXPECT_EQ(state.displayed, testCase.displayed);
        EXPECT_EQ(state.paths, testCase.paths);
    }
}

TEST_F(InfoWindowStateTest, KeepsTheReasonAnApplyFailedUntilTheChangesAreDealtWith) {
    const Path path = pathOf(file("item"));
    InfoWindowState state = opened({path});
    state.react(FieldUpdated(EditableField::hiddenExtension, true));
    state.react(ChangesFailed(QStringLiteral("Permission denied")));
    EXPECT_EQ(state.applyFailure, QStringLiteral("Permission denied"));
    // A further edit must not wipe the message, since the changes that failed are still waiting.
    state.react(FieldUpdated(EditableField::invisible, true));
    EXPECT_EQ(state.applyFailure, QStringLiteral("Permission denied"));
    state.react(StateReset());
    EXPECT_FALSE(state.applyFailure);
}

TEST_F(InfoWindowStateTest, RedrawEventsOnlyMoveTheLastUpdate) {
    const Path path = pathOf(file("item"));
    InfoWindowState state = opened({path});
    const QDateTime before = state.lastUpdate;
    // QDateTime counts in milliseconds, so without the pause both times could be equal and the
    // comparison would fail.
    QThread::msleep(2);
    state.react(InterfaceInvalidated());
    EXPECT_GT(state.lastUpdate, before);
}

TEST_F(InfoWindowStateTest, DropsTrashedItemsAndKeepsShowingTheSameItem) {
    const Path a = pathOf(file("a"));
    const Path b = pathOf(file("b"));
    const Path c = pathOf(file("c"));

    struct Case {
        const char* description;
        std::vector<Path> paths;
        // Index of the shown item before the event; it is also used to pick from paths, so it must
        // lie within them.
        int displayed;
        std::vector<Path> trashed;
        std::optional<QString> error;
        std::vector<Path> expectedPaths;
        int expectedDisplayed;
        bool changesKept;
    };
    // Indexes follow the list that is left. With b shown at 1 in {a, b, c}, trashing a moves b to
    // 0 and keeps its changes; trashing b leaves {a, c}, where 1 is now c, and drops them. With c
    // shown at 2, trashing c steps back to 1. When nothing would be left, the paths stay as they
    // were and the index becomes -1. An error does not undo what was trashed before it.
    const std::vector<Case> cases = {
        {"the shown second of three shows the third", {a, b, c}, 1, {b}, {}, {a, c}, 1, false},
        {"the shown last of three shows the new last", {a, b, c}, 2, {c}, {}, {a, b}, 1, false},
        {"the only item leaves the paths and shows nothing", {a}, 0, {a}, {}, {a}, -1, false},
        {"every item shows nothing", {a, b, c}, 1, {c, a, b}, {}, {a, b, c}, -1, false},
        {"an item before the shown one keeps showing it with its changes", {a, b, c}, 1, {a}, {}, {b, c}, 0, true},
        {"the shown item and the one before it show the one after", {a, b, c}, 1, {a, b}, {}, {c}, 0, false},
        {"an item after the shown one changes nothing shown", {a, b, c}, 0, {c}, {}, {a, b}, 0, true},
        {"an error with nothing trashed changes nothing",
         {a, b, c},
         1,
         {},
         QStringLiteral("no permission"),
         {a, b, c},
         1,
         true},
        {"an error after some items still removes them",
         {a, b, c},
         2,
         {a},
         QStringLiteral("no permission"),
         {b, c},
         1,
         true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        InfoWindowState state = opened(testCase.paths);
        // Must come before the edit, as choosing an item empties the pending changes.
        state.react(SelectedPathUpdated(testCase.paths[static_cast<std::size_t>(testCase.displayed)]));
        state.react(FieldUpdated(EditableField::hiddenExtension, true));
        state.react(ItemsTrashed(testCase.trashed, testCase.error));
        EXPECT_EQ(state.paths, testCase.expectedPaths);
        EXPECT_EQ(state.displayed, testCase.expectedDisplayed);
        EXPECT_EQ(!state.changes.empty(), testCase.changesKept);
    }
}

TEST_F(InfoWindowStateTest, AppliesRenamesAgainstThePathsAsTheyWere) {
    const Path a = pathOf(QDir(folder).filePath("a"));
    const Path ax = pathOf(QDir(folder).filePath("ax"));
    const Path axx = pathOf(QDir(folder).filePath("axx"));
    const Path other = pathOf(QDir(folder).filePath("other"));
    const Path elsewhere = pathOf(QDir(folder).filePath("elsewhere"));

    struct Case {
        const char* description;
        std::vector<Path> paths;
        // Each entry is sent as one event, and each pair in it reads from old to new path.
        std::vector<PathRenames> deliveries;
        std::vector<Path> expectedPaths;
    };
    // The pairs of one event apply to the paths as they were before it: a to ax and ax to axx turn
    // {a, ax} into {ax, axx}, whereas one after the other they would give {axx, axx}. The same
    // event sent again must not move ax on to axx. A repeat with another rename in between does
    // count: a to ax, ax to a and a to ax end at ax, where dropping the third would leave a.
    const std::vector<Case> cases = {
        {"a chain lands on the items it names", {a, ax}, {{{a, ax}, {ax, axx}}}, {ax, axx}},
        {"a rename delivered twice is applied once", {a, ax}, {{{a, ax}, {ax, axx}}, {{a, ax}, {ax, axx}}}, {ax, axx}},
        {"a rename of an item not held changes nothing", {a, other}, {{{elsewhere, axx}}}, {a, other}},
        {"a held item that is not shown is renamed", {other, a}, {{{a, ax}}}, {other, ax}},
        {"the shown item is renamed", {a, other}, {{{a, ax}}}, {ax, other}},
        {"renaming back after a rename is applied", {a}, {{{a, ax}}, {{ax, a}}, {{a, ax}}}, {ax}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        InfoWindowState state = opened(testCase.paths);
        state.react(FieldUpdated(EditableField::hiddenExtension, true));
        const QDateTime before = state.lastUpdate;
        QThread::msleep(2);
        for (const PathRenames& renames : testCase.deliveries) {
            state.react(ApplicationEvents::ItemsRenamed(renames));
        }
        EXPECT_EQ(state.paths, testCase.expectedPaths);
        EXPECT_EQ(state.displayed, 0);
        EXPECT_FALSE(state.changes.empty()) << "a rename keeps the pending changes";
        // Holds in each case, even where no held item was renamed: the event still moves the time.
        EXPECT_GT(state.lastUpdate, before);
    }
}

} // namespace
} // namespace tarrowin::testing
