/*
 * Drives the rename command through fakes of its two dialogs. The command asks FakeRenameWindows
 * first for a rename dialog and then for a confirmation, and each beginSheet parks its completion
 * in a FakeSheet until the test ends it with a response. No names are computed here: the
 * confirmation hands back whatever results the test has set. RenamesHeard records what the
 * window's store is told, a reactor on the delegate what the application is told, and weak tokens
 * show whether a dialog handle is still alive.
 */
#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "Shell/GlobalCommands.h"
#include "Common/Renaming/RenamingStrategy.h"
#include "Shell/WindowServices.h"

#include "Helpers/LogCapture.h"
#include "Shell/CommandTestStates.h"
#include "Shell/FakeWindowServices.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace tarrowin::testing {
namespace {

using Paths = std::vector<Path>;

// Names beginning "bad" get no new name, names beginning "same" keep theirs, every other name gains "-1".
// Counts the names it computed.
class TestRule : public RenamingStrategy {
public:
    // Mutable because apply is const, and atomic because names may be computed on another thread
    // than the one reading the count.
    mutable std::atomic<int> applied = 0;

    RenamingResult apply(const QString& name) const override {
        // Counted before the branches, so failed and unchanged names count too.
        ++applied;
        if (name.startsWith(QStringLiteral("bad"))) {
            return RenamingResult::failure(QStringLiteral("no rule for it"));
        }
        return RenamingResult::success(name.startsWith(QStringLiteral("same")) ? name : name + QStringLiteral("-1"));
    }
};

// A sheet the test ends itself: its completion is called once and then dropped, as the windows do.
struct FakeSheet {
    QWidget* parent = nullptr;
    SheetCompletion completion;

    void end(int response) {
        // A failed assertion returns from end only; the calling test records the failure and
        // carries on.
        ASSERT_TRUE(completion) << "the sheet was not begun";
        // The completion is moved to a local and the member cleared before the call, because the
        // completion may begin another sheet here. A moved-from callable need not be empty, so
        // without the explicit null a second end might pass the assertion. Whatever the completion
        // captured is released when the local goes out of scope.
        SheetCompletion ending = std::move(completion);
        completion = nullptr;
        ending(response);
    }
};

// The rename dialogs the windows layer would make. Every handle carries a token, so a test sees whether
// anything still holds a dialog.
class FakeRenameWindows : public RenameWindowService {
public:
    // Handed out at the moment a dialog is asked for its strategy, so a test can still replace it
    // while the sheet is open.
    std::shared_ptr<const TestRule> strategy = std::make_shared<TestRule>();
    // Read when the confirmation is asked for its results, so it has to be set before
    // confirmationSheet.end but may be set after the sheet has begun.
    PathRenames results;

    // Filled when a dialog is made, and the condition that the fixture's rename waits for. A test
    // that renames twice must reset it in between.
    std::optional<Paths> dialogItems;
    int shownAlone = 0;
    FakeSheet dialogSheet;
    std::optional<Paths> confirmedItems;
    std::shared_ptr<const RenamingStrategy> confirmedWith;
    FakeSheet confirmationSheet;
    std::vector<std::weak_ptr<int>> dialogsMade;

    bool anyDialogHeld() const {
        // Entries are never removed, so this also covers the dialogs of earlier commands in the
        // same test.
        return std::any_of(dialogsMade.begin(), dialogsMade.end(), [](const auto& token) { return !token.expired(); });
    }

    std::unique_ptr<RenameDialogHandle> makeRenameDialog(const Paths& items) override {
        dialogItems = items;
        return std::make_unique<Dialog>(this, token());
    }
    std::unique_ptr<RenameConfirmationHandle>
    makeRenameConfirmation(const Paths& items, std::shared_ptr<const RenamingStrategy> rule) override {
        confirmedItems = items;
        confirmedWith = std::move(rule);
        return std::make_unique<Confirmation>(this, token());
    }

private:
    std::shared_ptr<int> token() {
        // The list gets only a weak reference and the handle the strong one, so the token expires
        // exactly when its handle is destroyed.
        auto made = std::make_shared<int>(0);
        dialogsMade.push_back(made);
        return made;
    }

    class Dialog : public RenameDialogHandle {
    public:
        Dialog(FakeRenameWindows* owner, std::shared_ptr<int> token) : m_owner(owner), m_token(std::move(token)) {}
        void show() override { ++m_owner->shownAlone; }
        void beginSheet(QWidget* parent, SheetCompletion completion) override {
            // Kept on the fake and not in the handle: if the completion holds the handle, that
            // hold lasts until FakeSheet::end drops it.
            m_owner->dialogSheet = {parent, std::move(completion)};
        }
        std::shared_ptr<const RenamingStrategy> strategy() const override { return m_owner->strategy; }

    private:
        // Not owned; the fake has to outlive every handle it made.
        FakeRenameWindows* m_owner;
        std::shared_ptr<int> m_token;
    };

    class Confirmation : public RenameConfirmationHandle {
    public:
        Confirmation(FakeRenameWindows* owner, std::shared_ptr<int> token)
            : m_owner(owner), m_token(std::move(token)) {}
        void beginSheet(QWidget* parent, SheetCompletion completion) override {
            m_owner->confirmationSheet = {parent, std::move(completion)};
        }
        PathRenames results() const override { return m_owner->results; }

    private:
        FakeRenameWindows* m_owner;
        std::shared_ptr<int> m_token;
    };
};

// A window's store that keeps the renames it hears of.
struct RenamesHeard {
    // One entry for each announcement, however many items it renames, so its size counts events
    // and not files.
    std::vector<PathRenames> renamed;
    void react(const Event& event) {
        if (const auto* renames = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
            renamed.push_back(renames->renames);
        }
    }
};

// Registers the fake rename windows for the length of one test. Members are built before the
// constructor body runs, so windows exists by the time it is registered, and the destructor body
// unregisters it before the members go. Without that step later tests would still find this fake.
class RenameCommandTest : public ::testing::Test {
protected:
    RenameCommandTest() { WindowServices::registerRenameWindow(windows); }
    ~RenameCommandTest() override { WindowServices::registerRenameWindow(nullptr); }

    // Runs the command at the window's store and waits for the rename sheet.
    void rename(const Paths& items, QWidget* sheetParent) {
        store->run(GlobalCommands::rename(items, sheetParent));
        // The dialog need not exist yet when run returns, hence the wait.
        ASSERT_TRUE(eventually([&] { return windows->dialogItems.has_value(); }));
        EXPECT_EQ(*windows->dialogItems, items);
    }
    // Accepts the rule and waits for the confirmation to be made. It suits only runs expected to
    // get that far, and confirmedItems must be empty beforehand or the wait ends at once.
    void confirmRule() {
        windows->dialogSheet.end(ModalResponse::continueResponse);
        ASSERT_TRUE(eventually([&] { return windows->confirmedItems.has_value(); }));
    }

    // Made before the log capture: the delegate sets up the process's logging.
    AppDelegate delegate;
    LogCapture log;
    const std::shared_ptr<FakeRenameWindows> windows = std::make_shared<FakeRenameWindows>();
    const std::shared_ptr<StateStore<RenamesHeard>> store = StateStore<RenamesHeard>::create({});
    QWidget parent;
    const Path good = pathTo(QStringLiteral("/tmp/good"));
    const Path same = pathTo(QStringLiteral("/tmp/same"));
    const Path bad = pathTo(QStringLiteral("/tmp/bad"));
    // The single byte E9 is é in Latin-1 but not valid UTF-8 on its own, so this path survives
    // only if its bytes are kept as they are.
    const Path latin1 =
        Path(FileSystems::defaultSystem(), FileUrl::fromBytesExactly(QByteArrayLiteral("/tmp/caf\xe9")));
};

TEST_F(RenameCommandTest, EveryItemGoesToTheConfirmationUncomputedAndTheRenamesGoToTheStoreThenTheApplication) {
    // Takes the number of announcements the store has at the moment the application hears of the
    // renames: 1 means the window's store was told first, 0 would mean the opposite order.
    std::vector<size_t> heardAtWindowWhenApplicationHeard;
    const auto detach = delegate.reactor->attach([&](const Event& event, const GlobalState&) {
        if (eventAs<ApplicationEvents::ItemsRenamed>(event)) {
            heardAtWindowWhenApplicationHeard.push_back(store->currentState().renamed.size());
        }
    });

    rename({bad, same, latin1, good}, &parent);
    EXPECT_EQ(windows->dialogSheet.parent, &parent);
    EXPECT_EQ(windows->shownAlone, 0);
    confirmRule();

    // The confirmation computes the names, off the GUI thread, and offers what changes.
    EXPECT_EQ(*windows->confirmedItems, (Paths{bad, same, latin1, good}));
    // The fake confirmation never applies the rule, so any count above zero would come from the
    // command itself.
    EXPECT_EQ(windows->strategy->applied, 0) << "the command computes no name on the GUI thread";
    EXPECT_EQ(windows->confirmedWith, windows->strategy);
    EXPECT_EQ(windows->confirmationSheet.parent, &parent);
    EXPECT_TRUE(store->currentState().renamed.empty()) << "nothing is announced before the confirmation ends";
    EXPECT_TRUE(windows->anyDialogHeld()) << "the sheets hold their dialogs";

    const PathRenames renamed{{good, pathTo(QStringLiteral("/tmp/good-1"))}};
    windows->results = renamed;
    windows->confirmationSheet.end(ModalResponse::OK);

    EXPECT_EQ(store->currentState().renamed, std::vector<PathRenames>{renamed});
    EXPECT_EQ(heardAtWindowWhenApplicationHeard, std::vector<size_t>{1});
    EXPECT_FALSE(windows->anyDialogHeld()) << "nothing holds a dialog once its sheet has ended";
    // The listener captures locals by reference, so it must be gone before they are.
    detach();
}

TEST_F(RenameCommandTest, AnAbortedConfirmationStillAnnouncesTheRenamesMadeAndAnEmptyOneNothing) {
    rename({good, pathTo(QStringLiteral("/tmp/other"))}, &parent);
    confirmRule();
    windows->results = {{good, pathTo(QStringLiteral("/tmp/good-1"))}};
    // Two items went in and one was renamed before the abort; that one rename is still announced
    // although the response is not OK.
    windows->confirmationSheet.end(ModalResponse::abort);
    EXPECT_EQ(store->currentState().renamed.size(), 1u);

    // A rule that changes no name still opens the confirmation, which finds nothing to offer.
    windows->dialogItems.reset();
    // The items of the first run would satisfy the waits in rename and confirmRule before the
    // second command had got there.
    windows->confirmedItems.reset();
    windows->results.clear();
    rename({same, bad}, &parent);
    confirmRule();
    EXPECT_EQ(*windows->confirmedItems, (Paths{same, bad}));
    windows->confirmationSheet.end(ModalResponse::OK);
    // An announcement that must not come cannot be waited for, so the test settles first and then
    // finds the count still at 1 from the first run.
    settle();
    EXPECT_EQ(store->currentState().renamed.size(), 1u) << "an empty result announces nothing";
}

TEST_F(RenameCommandTest, CancellingNoStrategyOrAClosedWindowEndTheCommandWithNothingRenamed) {
    // Each ending takes the window pointer by reference, so that the one that closes the window
    // can also clear it.
    const std::vector<std::pair<const char*, std::function<void(QWidget*&)>>> endings{
        {"cancelled", [&](QWidget*&) { windows->dialogSheet.end(ModalResponse::cancel); }},
        {"no strategy for a valid rule",
         [&](QWidget*&) {
             windows->strategy = nullptr;
             windows->dialogSheet.end(ModalResponse::continueResponse);
         }},
        {"the window closed meanwhile",
         [&](QWidget*& window) {
             delete window;
             // Nulled so that the delete at the end of the loop does nothing. The sheet then ends
             // with its parent already gone.
             window = nullptr;
             windows->dialogSheet.end(ModalResponse::continueResponse);
         }},
    };
    for (const auto& [what, ending] : endings) {
        windows->dialogItems.reset();
        // Renewed in each round because the ending without a strategy leaves it null. No ending
        // reaches a confirmation, so confirmedItems needs no reset.
        windows->strategy = std::make_shared<TestRule>();
        QWidget* window = new QWidget;
        rename({good}, window);
        ending(window);
        settle();
        EXPECT_FALSE(windows->confirmedItems) << what;
        EXPECT_FALSE(windows->anyDialogHeld()) << what;
        delete window;
    }
    EXPECT_TRUE(store->currentState().renamed.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("the rename rule gives no new names; nothing renamed. items=[/tmp/good]")));
    EXPECT_TRUE(log.contains(QStringLiteral("the window of the rename has closed; nothing renamed")));
}

TEST_F(RenameCommandTest, WithoutAParentTheDialogStandsAloneAndTheCommandAnnouncesNothing) {
    rename({good, same}, nullptr);
    EXPECT_EQ(windows->shownAlone, 1);
    // A dialog shown alone gets no completion, so its end does not come back to the command.
    EXPECT_FALSE(windows->dialogSheet.completion);
    settle();
    EXPECT_FALSE(windows->confirmedItems);
    EXPECT_TRUE(store->currentState().renamed.empty());
}

// Uses no fixture, so no rename windows are registered while it runs.
TEST(RenameCommandWithoutWindowsTest, TheCommandLogsThatTheDialogIsNotAvailable) {
    LogCapture log;
    StateStore<StateWithoutSelection>::create({})->run(
        GlobalCommands::rename({pathTo(QStringLiteral("/tmp/a"))}, nullptr));
    EXPECT_TRUE(
        eventually([&] { return log.contains(QStringLiteral("rename dialog is not available. items=[/tmp/a]")); }));
}

} // namespace
} // namespace tarrowin::testing
