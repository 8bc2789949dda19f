/*
 * Drives a Find window through its widgets and through events sent to its store, then checks the
 * store's state, the recorded events and the fake List window service. Most sheet tests send a
 * search start and batches of made-up paths themselves, so counts and sheet texts don't depend on
 * a disk. Others press the real controls and let the engine run, either over no folder or over a
 * small scratch tree. What arrives through the event loop is awaited with waitFor; a short
 * letEventsRun gives something unwanted, such as a late window, the chance to show up before a
 * test says that it didn't.
 */
#include "FindWindow/FindWindow.h"

#include "FindWindow/FindWindowFactory.h"
#include "FindWindow/RowControllers/NameRow.h"
#include "FindWindowFixture.h"
#include "Shell/GlobalCommands.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>

namespace tarrowin::testing {
namespace {

// A window that stands for an open List window: the fake List window service knows its widget.
class StandInListWindow : public WindowController {
public:
    // A bare main window is enough, as the tests look at its opening and closing and not at its
    // content.
    StandInListWindow() { setWindow(new QMainWindow()); }

protected:
    // The Find window learns of a List window from this announcement, so without it the front list
    // entry would stay disabled.
    void windowDidLoad() override { announceOpened(); }
};

// The sheet helpers read the fixture's own controller. A test that opens a second Find window has
// to reach that window's widgets by passing the window or by searching it directly.
class FindWindowTest : public FindWindowFixture {
protected:
    QDialog* sheet() { return controller->progressSheetWindow(); }
    // The label must exist: the result of findChild is used at once, so a misspelled name crashes
    // here instead of failing an expectation.
    QString sheetText(const char* name) { return sheet()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QPushButton* sheetButton(const char* name) { return sheet()->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Item 1 is the front list entry, between the new list at 0 and the Info window at 2. Whether
    // a single entry can be chosen is a flag of the model's item, so the pop-up must keep a
    // QStandardItemModel, which is what a QComboBox creates for itself.
    bool frontListItemEnabled() {
        auto* model = qobject_cast<QStandardItemModel*>(child<QComboBox>("resultActionPopup")->model());
        return model->item(1)->isEnabled();
    }

    // A running search as the engine starts one, without walking anything.
    ActiveSearch startSearch() {
        // The event carries a copy of this search, yet tests later see a stop through the returned
        // one, so both copies must share the cancellation. The identity in it is what found needs
        // to send matches for the same search.
        ActiveSearch search;
        controller->core()->send(SearchStarted(search, state().criteria));
        return search;
    }
    // Sends one batch with the paths /found/from up to /found/(from + count - 1). A second batch
    // has to start where the first ended to give new paths: found(search, 3) and then
    // found(search, 2, 3) send 0 to 2 and then 3 and 4.
    void found(const ActiveSearch& search, int count, int from = 0) {
        std::vector<Path> batch;
        for (int index = from; index < from + count; ++index) {
            batch.push_back(
                Path(FileSystems::defaultSystem(), FileUrl::fromPath(QStringLiteral("/found/%1").arg(index))));
        }
        // The batch goes out under the identity of the search, so a test can also send one for a
        // search that has already been stopped.
        controller->core()->send(SearchResultsUpdated(batch, false, search.identity));
    }
    // Builds the same paths in the same order as found does from 0, so a list's content can be
    // compared with it directly, order included.
    static std::vector<Path> numbered(int count) {
        std::vector<Path> paths;
        for (int index = 0; index < count; ++index) {
            paths.push_back(
                Path(FileSystems::defaultSystem(), FileUrl::fromPath(QStringLiteral("/found/%1").arg(index))));
        }
        return paths;
    }
};

TEST_F(FindWindowTest, EachWindowHasItsOwnStoreAndCriteria) {
    FindWindow* other = open();
    ASSERT_NE(other->core(), controller->core());
    QTest::keyClicks(child<QPlainTextEdit>("nameValueTextField"), QStringLiteral("a"));
    // Typing waits for a delay before it reaches the store. Applying it here spares the test that
    // wait.
    controller->nameRow()->applyPendingEdit();
    EXPECT_TRUE(state().criteria.name);
    EXPECT_FALSE(other->core()->currentState().criteria.name);
    const auto& open = delegate.reactor->currentState().activeWindows;
    // The active windows hold controllers of several kinds, so the cast picks out the Find
    // windows: the fixture's own and the one opened here.
    EXPECT_EQ(std::count_if(open.begin(), open.end(),
                            [](const auto& window) { return dynamic_cast<FindWindow*>(window.get()) != nullptr; }),
              2);
}

TEST_F(FindWindowTest, TheSegmentsNameTheStartupVolumeAndHomeAndChooseTheLocation) {
    EXPECT_EQ(child<QAbstractButton>("startupVolumeSegment")->text(), FileSystems::rootVolume().name);
    EXPECT_EQ(child<QAbstractButton>("homeFolderSegment")->text(), QFileInfo(QDir::homePath()).fileName());
    EXPECT_EQ(state().location, SearchLocation::root());
    EXPECT_TRUE(child<QAbstractButton>("startupVolumeSegment")->isChecked());

    // The startup volume comes last because it is the location at the start. Clicked first, it
    // would pass even if the click did nothing.
    const std::vector<std::pair<const char*, SearchLocation>> segments{
        {"localVolumesSegment", SearchLocation::local()},
        {"homeFolderSegment", SearchLocation::home()},
        {"customFoldersSegment", SearchLocation::other({}, {})},
        {"startupVolumeSegment", SearchLocation::root()},
    };
    for (const auto& [segment, location] : segments) {
        QTest::mouseClick(child<QAbstractButton>(segment), Qt::LeftButton);
        EXPECT_EQ(state().location, location) << segment;
        // The folder list belongs to the custom location alone, so it must appear with that
        // segment and go away again with the next one.
        EXPECT_EQ(controller->customSearchLocationContainer()->isVisible(),
                  location.kind() == SearchLocation::Kind::other);
    }
}

TEST_F(FindWindowTest, TheFrontListIsOfferedOnlyWhileAListWindowIsOpen) {
    EXPECT_FALSE(frontListItemEnabled());
    auto* list = new StandInListWindow();
    // The service has to know the widget before the window is shown, so that it can answer for it
    // when the opening is announced.
    windows.listWindowShownIn(list->window());
    list->showWindow();
    // The entry is enabled in response to the opening, which may take a turn of the event loop.
    // Choosing it earlier could act on a disabled item.
    ASSERT_TRUE(waitFor([this] { return frontListItemEnabled(); }));

    choose(child<QComboBox>("resultActionPopup"), 1);
    EXPECT_EQ(state().resultAction, ResultAction::addToFrontList);
    choose(child<QComboBox>("resultActionPopup"), 2);
    EXPECT_EQ(state().resultAction, ResultAction::infoWindow);
    // Goes back to the front list, since the fallback below can be seen only if the entry that
    // becomes unavailable is the chosen one.
    choose(child<QComboBox>("resultActionPopup"), 1);

    // The last List window closes: the pop-up falls back to a new list, and so does the state.
    list->close();
    ASSERT_TRUE(waitFor([this] { return !frontListItemEnabled(); }));
    EXPECT_EQ(child<QComboBox>("resultActionPopup")->currentIndex(), 0);
    EXPECT_EQ(state().resultAction, ResultAction::newList);
}

TEST_F(FindWindowTest, TheMaximumPopUpSetsTheLimit) {
    // Pairs of pop-up index and expected limit. Index 0 means no limit and comes last, so that the
    // state has to go back from 10 to an empty value and not merely keep the one it began with.
    const std::vector<std::pair<int, std::optional<int>>> choices{{2, 100}, {4, 10000}, {1, 10}, {0, std::nullopt}};
    for (const auto& [index, limit] : choices) {
        choose(child<QComboBox>("maxResultsPopup"), index);
        EXPECT_EQ(state().maxResults, limit) << index;
    }
}

TEST_F(FindWindowTest, TheSheetShowsThePlaceAndCountsTheMatchesUntilStopped) {
    const ActiveSearch search = startSearch();
    ASSERT_TRUE(sheet()->isVisible());
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    FileSystem& system = FileSystems::defaultSystem();
    // The location is still the startup volume, so the sheet names the volume of the root path and
    // not the path itself.
    EXPECT_EQ(sheetText("progressSearchLocation"),
              QStringLiteral("Searching \"%1\"").arg(system.volumeName(system.rootPath()).value_or(QString())));
    EXPECT_EQ(sheetText("progressItemsFoundLabel"), QStringLiteral("Matches Found: 0"));
    found(search, 3);
    found(search, 2, 3);
    // The label adds up the batches, 3 + 2, and doesn't show the size of the last one.
    EXPECT_EQ(sheetText("progressItemsFoundLabel"), QStringLiteral("Matches Found: 5"));

    QTest::mouseClick(sheetButton("stopButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_FALSE(controller->isProgressShowing());
    EXPECT_FALSE(state().currentSearch);
    // Clearing the current search in the state isn't enough: the engine stops walking only when it
    // sees the cancellation, so stopping must request it too.
    EXPECT_TRUE(search.cancellation.isCancellationRequested());
    // A list window would open a little later, so the count is read after a pause. Stopping throws
    // the five matches away, unlike the button that shows the results.
    letEventsRun(50);
    EXPECT_EQ(windows.windowCount(), 0U);
    EXPECT_FALSE(sheet()->isVisible());
}

TEST_F(FindWindowTest, ShowResultsHandsTheMatchesToANewList) {
    QTest::mouseClick(child<QAbstractButton>("homeFolderSegment"), Qt::LeftButton);
    const ActiveSearch search = startSearch();
    // For the home folder the sheet shows the folder's own name, as the segment does, and not its
    // full path.
    EXPECT_EQ(sheetText("progressSearchLocation"),
              QStringLiteral("Searching \"%1\"").arg(QFileInfo(QDir::homePath()).fileName()));
    found(search, 2);
    QTest::mouseClick(sheetButton("showResultsButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet()->isVisible());
    // The list window and its first paths may come at different moments, so both are awaited
    // before the first batch is read.
    ASSERT_TRUE(waitFor([this] { return windows.listWindows.size() == 1 && !windows.listWindows[0]->added.empty(); }));
    EXPECT_EQ(windows.listWindows[0]->added.front(), numbered(2));
}

TEST_F(FindWindowTest, EscapeOnTheSheetStopsTheSearch) {
    const ActiveSearch search = startSearch();
    // The key goes to the sheet, not to the Find window, and must do the same as its stop button:
    // end the search and request the cancellation.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    EXPECT_FALSE(state().currentSearch);
    EXPECT_TRUE(search.cancellation.isCancellationRequested());
    // An engine may still deliver a batch that was under way when the search was stopped. It must
    // not bring the sheet back.
    found(search, 1);
    EXPECT_FALSE(sheet()->isVisible());
}

TEST_F(FindWindowTest, ReachingTheMaximumShowsTheFirstResults) {
    // Index 2 sets the limit to 100, and it has to be chosen before the search starts. The two
    // batches then lie on either side of it: 90 matches stay below, 250 go past.
    choose(child<QComboBox>("maxResultsPopup"), 2);
    const ActiveSearch search = startSearch();
    found(search, 90);
    // 90 is under the limit of 100, so the search must still be running here. This rules out that
    // any batch ends it.
    EXPECT_TRUE(state().currentSearch);
    found(search, 160, 90);
    // The label counts all that was found, 90 + 160, even though the list gets no more than the
    // limit.
    EXPECT_EQ(sheetText("progressItemsFoundLabel"), QStringLiteral("Matches Found: 250"));
    EXPECT_FALSE(state().currentSearch);
    EXPECT_FALSE(sheet()->isVisible());
    // Passing the limit ends the search by the same event as a stop, but with showResults set, and
    // it must be sent once only.
    EXPECT_EQ(recorder.count<SearchTerminated>(), 1U);
    EXPECT_TRUE(recorder.last<SearchTerminated>()->showResults);
    ASSERT_TRUE(waitFor([this] { return windows.listWindows.size() == 1 && !windows.listWindows[0]->added.empty(); }));
    // The cut falls inside the second batch: all 90 paths of the first and the first 10 of the
    // second, /found/0 to /found/99.
    EXPECT_EQ(windows.listWindows[0]->added.front(), numbered(100));
}

TEST_F(FindWindowTest, ASearchThatFindsNothingSaysSoOnTheSheetUntilClosed) {
    // No folder has been added to the custom location, so the real engine has nothing to walk and
    // completes at once with no match.
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>("searchButton"), Qt::LeftButton);
    // Completion is an event and the cleared search is the state that follows from it. The sheet
    // is checked after both.
    ASSERT_TRUE(waitFor([this] { return recorder.count<SearchCompleted>() == 1 && !state().currentSearch; }));
    EXPECT_EQ(recorder.count<SearchStarted>(), 1U);
    letEventsRun(50);
    ASSERT_TRUE(sheet()->isVisible());
    EXPECT_EQ(sheetText("progressItemsFoundLabel"), QStringLiteral("Matches Found: 0"));
    // With the search over there is nothing to stop and nothing to show, so closing is the one
    // button left.
    EXPECT_FALSE(sheetButton("stopButton")->isVisible());
    EXPECT_FALSE(sheetButton("showResultsButton")->isVisible());
    ASSERT_TRUE(sheetButton("closeButton")->isVisible());
    EXPECT_EQ(windows.windowCount(), 0U);

    // Later states of the idle window leave the sheet to the user.
    QTest::mouseClick(child<QAbstractButton>("homeFolderSegment"), Qt::LeftButton);
    EXPECT_TRUE(sheet()->isVisible());
    QTest::mouseClick(sheetButton("closeButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet()->isVisible());
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);
    // Once closed by the user, the sheet must not come back because the state changes again while
    // no search is running.
    letEventsRun(50);
    EXPECT_FALSE(sheet()->isVisible());
    EXPECT_EQ(windows.windowCount(), 0U);

    // The next search shows the running sheet again.
    startSearch();
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_TRUE(sheetButton("stopButton")->isVisible());
    EXPECT_FALSE(sheetButton("closeButton")->isVisible());
}

TEST_F(FindWindowTest, TheNameFieldHasTheFocusAndReturnThereOrInTheExtensionStartsTheSearch) {
    controller->window()->activateWindow();
    // Qt reports a focus widget only for an active window, so the next line would see null without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    EXPECT_EQ(QApplication::focusWidget(), child<QPlainTextEdit>("nameValueTextField"));
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);

    // Typing then Return searches for what was typed: no empty value rides along.
    QTest::keyClicks(child<QPlainTextEdit>("nameValueTextField"), QStringLiteral("IMG"));
    // Return must start the search in this multi-line field and not add a line to it, which the
    // check of the field's text below confirms. It must also apply the typing that is still
    // waiting.
    QTest::keyClick(child<QPlainTextEdit>("nameValueTextField"), Qt::Key_Return);
    ASSERT_EQ(recorder.count<SearchStarted>(), 1U);
    const SearchDescriptor& criteria = recorder.last<SearchStarted>()->criteria;
    ASSERT_TRUE(criteria.name);
    // The options hold exactly one value. An extra empty string in the list, left by the handling
    // of Return, would make this comparison fail.
    EXPECT_EQ(criteria.name->options, NameSearchOption::contains({QStringLiteral("IMG")}, BooleanOperator::And, true));
    EXPECT_EQ(child<QPlainTextEdit>("nameValueTextField")->toPlainText(), QStringLiteral("IMG"));
    ASSERT_TRUE(waitFor([this] { return !state().currentSearch; }));
    // A search without matches leaves its sheet open, and the sheet is modal to this window, so it
    // is closed before the user types again.
    QTest::mouseClick(sheetButton("closeButton"), Qt::LeftButton);

    QTest::keyClicks(child<QLineEdit>("extensionValueField"), QStringLiteral("jpg"));
    // This is the keypad's key, where the name field got the main one, so the two halves of the
    // test cover both codes.
    QTest::keyClick(child<QLineEdit>("extensionValueField"), Qt::Key_Enter);
    ASSERT_EQ(recorder.count<SearchStarted>(), 2U);
    ASSERT_TRUE(recorder.last<SearchStarted>()->criteria.extension);
    EXPECT_EQ(recorder.last<SearchStarted>()->criteria.extension->value, QStringLiteral("jpg"));
}

TEST_F(FindWindowTest, SearchAppliesTheTypingStillWaitingAndNeverStartsASecondSearch) {
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);
    QTest::keyClicks(child<QPlainTextEdit>("nameValueTextField"), QStringLiteral("draft"));
    QTest::keyClicks(child<QLineEdit>("extensionValueField"), QStringLiteral("md"));
    // Called right after the typing, with no pause, so both edits are still waiting when the
    // search starts and have to be applied first to be in its criteria.
    controller->doSearching();
    ASSERT_EQ(recorder.count<SearchStarted>(), 1U);
    const SearchDescriptor& criteria = recorder.last<SearchStarted>()->criteria;
    ASSERT_TRUE(criteria.name);
    EXPECT_EQ(criteria.name->options,
              NameSearchOption::contains({QStringLiteral("draft")}, BooleanOperator::And, true));
    ASSERT_TRUE(criteria.extension);
    EXPECT_EQ(criteria.extension->value, QStringLiteral("md"));
    // The waiting edits ran once, not again when their time was up.
    letEventsRun(1200);
    EXPECT_EQ(recorder.count<NameCriterionUpdated>(), 1U);
    EXPECT_EQ(recorder.count<ExtensionCriterionUpdated>(), 1U);
    ASSERT_TRUE(waitFor([this] { return !state().currentSearch; }));

    // Empties the record so that the count below covers the second part alone.
    recorder.clear();
    startSearch();
    controller->doSearching();
    // The one event is the one startSearch sent itself. A call to doSearching during a running
    // search must add none.
    EXPECT_EQ(recorder.count<SearchStarted>(), 1U);
}

TEST_F(FindWindowTest, AHistoryEntryChosenAndSearchedFindsWhatTypingItFound) {
    const QString tree = TestEnvironment::makeScratchFolder(QStringLiteral("find-window-search"));
    // The subfolder has to exist before its file can be opened for writing below.
    QDir(tree).mkpath(QStringLiteral("sub"));
    for (const QString& name : {QStringLiteral("Notes.txt"), QStringLiteral("notes-old.md"), QStringLiteral("todo.txt"),
                                QStringLiteral("sub/NOTES")}) {
        QFile file(QDir(tree).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const Path root(FileSystems::defaultSystem(), FileUrl::fromPath(tree));
    // Searches the scratch tree from the given window and returns the paths its new list received.
    // The window is a parameter because the typed search and the one from the history run in
    // different windows.
    const auto searchTree = [&](FindWindow* window) {
        window->customSearchLocationContainer()->addFolders({root});
        QTest::mouseClick(child<QAbstractButton>("customFoldersSegment", window), Qt::LeftButton);
        // Lists from earlier searches stay in the service, so a new one is recognised by the count
        // going up by one: from 0 to 1 for the typed search, from 1 to 2 for the other.
        const size_t before = windows.listWindows.size();
        QTest::mouseClick(child<QAbstractButton>("searchButton", window), Qt::LeftButton);
        EXPECT_TRUE(waitFor(
            [&] { return windows.listWindows.size() == before + 1 && !windows.listWindows.back()->added.empty(); }));
        QStringList found;
        // Asked again because a failed EXPECT doesn't stop the lambda, and ASSERT can't be used in
        // one that returns a value. Without the check, back() could be called on an empty vector.
        if (windows.listWindows.size() == before + 1 && !windows.listWindows.back()->added.empty()) {
            for (const Path& path : windows.listWindows.back()->added.front()) {
                found.append(path.description());
            }
        }
        // The order in which the engine meets the files isn't part of the test, so both results
        // are sorted before they are compared.
        found.sort();
        return found;
    };

    QTest::keyClicks(child<QPlainTextEdit>("nameValueTextField"), QStringLiteral("notes"));
    const QStringList typed = searchTree(controller);
    EXPECT_EQ(typed, (QStringList{QDir(tree).filePath(QStringLiteral("Notes.txt")),
                                  QDir(tree).filePath(QStringLiteral("notes-old.md")),
                                  QDir(tree).filePath(QStringLiteral("sub/NOTES"))}));

    FindWindow* other = open();
    QTest::mouseClick(child<QToolButton>("nameHistoryButton", other), Qt::LeftButton);
    const auto items = other->nameRow()->historyMenu()->actions();
    // The search made in the first window shows up in the history menu of the second, so the
    // history is shared while the criteria are not. The latest entry comes first.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("Contains \"notes\""));
    // The menu is closed before the entry is triggered, so that no open pop-up takes the mouse
    // clicks of the search that follows.
    other->nameRow()->historyMenu()->hide();
    items.at(0)->trigger();
    EXPECT_EQ(searchTree(other), typed);
}

TEST_F(FindWindowTest, TheShowSearchCommandOpensANewFindWindow) {
    FindWindowFactory::registerService();
    const auto findWindows = [this] {
        const auto& open = delegate.reactor->currentState().activeWindows;
        return std::count_if(open.begin(), open.end(),
                             [](const auto& window) { return dynamic_cast<FindWindow*>(window.get()) != nullptr; });
    };
    // The command must open another window each time and not bring the existing one forward: with
    // the fixture's own window the count goes to 2 and then to 3.
    delegate.reactor->run(GlobalCommands::showSearch());
    EXPECT_TRUE(waitFor([&] { return findWindows() == 2; }));
    delegate.reactor->run(GlobalCommands::showSearch());
    EXPECT_TRUE(waitFor([&] { return findWindows() == 3; }));
    // The service is registered through static functions and would outlive this test, so it is
    // taken back here.
    WindowServices::registerFindWindow(nullptr);
}

// Each checkable or choice control acts through its accessibility action as through a click.
TEST_F(FindWindowTest, EveryCheckableAndChoiceControlActsThroughItsAccessibilityAction) {
    using Check = std::function<bool(const FindWindowState&, const EventRecorder&)>;
    // One control, the accessibility action to perform on it and the result that proves it worked.
    // The check gets the state and the events because some controls, such as the operator pop-ups,
    // are proven by what they send. prepare does nothing unless a case needs a setup first.
    struct Case {
        const char* control;
        QString action;
        Check check;
        std::function<void(FindWindow*)> prepare = [](FindWindow*) {};
    };
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString next = QAccessibleActionInterface::increaseAction();
    // Turns a test of the events alone into the two-argument form that Case expects.
    const auto sent = [](auto test) {
        return [test](const FindWindowState&, const EventRecorder& events) { return test(events); };
    };
    const std::vector<Case> cases{
        {"nameEnabledCheckbox", toggle,
         [](const FindWindowState& s, const EventRecorder&) { return s.criteria.name.has_value(); }},
        {"nameCaseSensitiveCheckbox", toggle, sent([](const EventRecorder& e) {
             // The check is polled and may run before anything was sent, so the pointer is tested
             // before it is used. The other event checks do the same.
             return e.last<NameCriterionUpdated>() && e.last<NameCriterionUpdated>()->caseSensitive;
         })},
        {"extensionEnabledCheckbox", toggle,
         [](const FindWindowState& s, const EventRecorder&) { return s.criteria.extension.has_value(); }},
        {"itemTypeEnabledCheckbox", toggle,
         [](const FindWindowState& s, const EventRecorder& e) {
             // An empty type alone would prove nothing, as it is empty at the start too. Choosing
             // a kind in prepare sends the first update and switches the box on, and the toggle
             // sends the second and switches it off.
             return !s.criteria.type && e.count<FileKindCriterionUpdate>() == 2;
         },
         [](FindWindow* window) {
             choose(window->window()->findChild<QComboBox*>(QStringLiteral("itemTypePopup")), 0);
         }},
        {"packageRequirementEnabledCheckbox", toggle,
         [](const FindWindowState& s, const EventRecorder&) { return s.criteria.isPackage == true; }},
        {"visibilityEnabledCheckbox", toggle,
         [](const FindWindowState& s, const EventRecorder&) { return s.criteria.invisible == true; }},
        {"packageEnabledCheckbox", toggle,
         [](const FindWindowState& s, const EventRecorder&) { return s.criteria.includePackageContents; }},
        {"localVolumesSegment", toggle,
         [](const FindWindowState& s, const EventRecorder&) { return s.location == SearchLocation::local(); }},
        {"homeFolderSegment", toggle,
         [](const FindWindowState& s, const EventRecorder&) { return s.location == SearchLocation::home(); }},
        {"customFoldersSegment", toggle,
         [](const FindWindowState& s, const EventRecorder&) {
             return s.location.kind() == SearchLocation::Kind::other;
         }},
        {"nameSearchTypePopup", next, sent([](const EventRecorder& e) {
             return e.last<NameCriterionUpdated>() &&
                    e.last<NameCriterionUpdated>()->option.as<NameSearchOption::StartsWith>() != nullptr;
         })},
        {"extensionTypePopup", next, sent([](const EventRecorder& e) {
             return e.last<ExtensionCriterionUpdated>() && e.last<ExtensionCriterionUpdated>()->negated;
         })},
        {"itemTypePopup", next,
         [](const FindWindowState& s, const EventRecorder&) { return s.criteria.type.has_value(); }},
        {"packageRequirementPopup", next, sent([](const EventRecorder& e) {
             // The box of this row is off, so the state keeps no requirement and the choice can be
             // seen in the event alone.
             return e.last<PackageRequirementCriterionUpdated>() &&
                    !e.last<PackageRequirementCriterionUpdated>()->requirePackages;
         })},
        {"visibilityPopup", next,
         [](const FindWindowState& s, const EventRecorder&) { return s.criteria.invisible == false; }},
        // The front list is not offered while no List window is open: the next choice is the Info window.
        {"resultActionPopup", next,
         [](const FindWindowState& s, const EventRecorder&) { return s.resultAction == ResultAction::infoWindow; }},
        {"maxResultsPopup", next, [](const FindWindowState& s, const EventRecorder&) { return s.maxResults == 10; }},
    };
    for (const Case& each : cases) {
        // Each case gets a fresh window, so no control starts from a value that an earlier case
        // left. The "next" cases rely on this, since they expect the entry after the initial one.
        FindWindow* window = open();
        EventRecorder events;
        // Every window has its own store, so the recorder must be attached to this one, and before
        // prepare, whose events are counted as well.
        events.attachTo(window->core());
        // The kind pop-up is filled once the window has loaded.
        letEventsRun(10);
        each.prepare(window);
        auto* control = window->window()->findChild<QWidget*>(QString::fromLatin1(each.control));
        ASSERT_NE(control, nullptr) << each.control;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << each.control;
        ASSERT_NE(accessible->actionInterface(), nullptr) << each.control;
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(each.action)) << each.control;
        accessible->actionInterface()->doAction(each.action);
        // The state is read anew at each poll, since a control may reach the store after a delay.
        EXPECT_TRUE(waitFor([&] { return each.check(window->core()->currentState(), events); }, 1000)) << each.control;
        window->close();
    }
}

TEST_F(FindWindowTest, ScreenReadersReadEachControlByItsLabelAndNoClosedSheet) {
    const std::vector<std::pair<const char*, QString>> names{
        {"nameSearchTypePopup", QStringLiteral("Name operator")},
        {"nameValueTextField", QStringLiteral("Name value")},
        {"extensionTypePopup", QStringLiteral("Extension operator")},
        {"extensionValueField", QStringLiteral("Extension value")},
        {"itemTypePopup", QStringLiteral("Kind")},
        {"packageRequirementPopup", QStringLiteral("Package requirement")},
        {"visibilityPopup", QStringLiteral("Visibility")},
        {"resultActionPopup", QStringLiteral("Show results in")},
        {"maxResultsPopup", QStringLiteral("Maximum results")},
        {"nameEnabledCheckbox", QStringLiteral("Name")},
    };
    for (const auto& [control, name] : names) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child<QWidget>(control));
        ASSERT_NE(accessible, nullptr) << control;
        // A pop-up or field has no text of its own that says what it is for, so its name has to be
        // set explicitly or a screen reader would announce the bare value.
        EXPECT_EQ(accessible->text(QAccessible::Name), name) << control;
    }
    // The pop-up's item is its value, not its name.
    auto* popup = child<QComboBox>("nameSearchTypePopup");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(popup)->text(QAccessible::Value), popup->currentText());

    // Looks for the sheet among the children of the application's accessible object, which are its
    // top-level windows. Being hidden isn't enough for the test: a closed sheet must be gone from
    // this list.
    const auto sheetInTree = [this] {
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        for (int index = 0; index < application->childCount(); ++index) {
            if (QAccessibleInterface* window = application->child(index); window && window->object() == sheet()) {
                return true;
            }
        }
        return false;
    };
    const ActiveSearch search = startSearch();
    EXPECT_TRUE(sheetInTree());
    QTest::mouseClick(sheetButton("stopButton"), Qt::LeftButton);
    // Lets what the closing has set off finish before the tree is read.
    letEventsRun(20);
    EXPECT_FALSE(sheetInTree());
    // Leaving the tree must not be final: the next search has to put the same sheet back in it.
    startSearch();
    EXPECT_TRUE(sheetInTree());
    EXPECT_TRUE(sheet()->isVisible());
}

} // namespace
} // namespace tarrowin::testing
