#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowState.h"
#include "InfoWindowFixture.h"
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
    InfoWindowState opened(const std::vector<Path>& paths)
    {
        InfoWindowState state;
        state.react(Initialized(paths));
        return state;
    }

    // The state's pending changes as field to "absent" or "present", which is what the cases below check.
    static std::map<EditableField, bool> pending(const InfoWindowState& state)
    {
        std::map<EditableField, bool> result;
        for (const auto& [field, value] : state.changes) {
            result[field] = value.isValid();
        }
        return result;
    }
};

TEST_F(InfoWindowStateTest, OpensOnTheFirstItemAndOffersItAsTheSelection)
{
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

TEST_F(InfoWindowStateTest, EmptiesThePendingChangesWhenTheyAreDealtWith)
{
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
    const std::vector<Case> cases = {
        {"revert", [] { return std::make_shared<StateReset>(); }, false, 0, {first, second}},
        {"a successful apply", [] { return std::make_shared<ChangesApplied>(); }, false, 0, {first, second}},
        {"an apply that renamed", [&] { return std::make_shared<ChangesApplied>(renamed); }, false, 0,
         {renamed, second}},
        {"a failed apply keeps them", [] { return std::make_shared<ChangesFailed>(QStringLiteral("disk full")); },
         true, 0, {first, second}},
        {"choosing the shown item again", [&] { return std::make_shared<SelectedPathUpdated>(first); }, false, 0,
         {first, second}},
        {"choosing the second item", [&] { return std::make_shared<SelectedPathUpdated>(second); }, false, 1,
         {first, second}},
        {"choosing an item not in the window keeps the shown one",
         [&] { return std::make_shared<SelectedPathUpdated>(stranger); }, false, 0, {first, second}},
        {"a redraw", [] { return std::make_shared<InterfaceInvalidated>(); }, true, 0, {first, second}},
        {"an event of another kind", [] { return std::make_shared<Event>(); }, true, 0, {first, second}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        InfoWindowState state = opened({first, second});
        state.react(FieldUpdated(EditableField::hiddenExtension, true));
        state.react(*testCase.event());
        EXPECT_EQ(!state.changes.empty(), testCase.changesKept);
        EXPECT_EQ(state.displayed, testCase.displayed);
        EXPECT_EQ(state.paths, testCase.paths);
    }
}

TEST_F(InfoWindowStateTest, KeepsTheReasonAnApplyFailedUntilTheChangesAreDealtWith)
{
    const Path path = pathOf(file("item"));
    InfoWindowState state = opened({path});
    state.react(FieldUpdated(EditableField::hiddenExtension, true));
    state.react(ChangesFailed(QStringLiteral("Permission denied")));
    EXPECT_EQ(state.applyFailure, QStringLiteral("Permission denied"));
    state.react(FieldUpdated(EditableField::invisible, true));
    EXPECT_EQ(state.applyFailure, QStringLiteral("Permission denied"));
    state.react(StateReset());
    EXPECT_FALSE(state.applyFailure);
}

TEST_F(InfoWindowStateTest, RedrawEventsOnlyMoveTheLastUpdate)
{
    const Path path = pathOf(file("item"));
    InfoWindowState state = opened({path});
    const QDateTime before = state.lastUpdate;
    QThread::msleep(2);
    state.react(InterfaceInvalidated());
    EXPECT_GT(state.lastUpdate, before);
}

} // namespace
} // namespace tarrowin::testing
