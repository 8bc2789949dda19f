/*
 * Runs the Info window's button bar against a store built from real files, and checks both
 * directions between them. State changes sent to the store reach the bar through a subscription
 * and show up in the buttons, the file picker and the failure label. Clicks and picks on those
 * controls go back through the bar and are read from the store's current state or from the disk. A
 * test must call open before it touches the controls, since open builds the store, the widgets,
 * the bar and the close counter together.
 */
#include "InfoWindow/ButtonBarController.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"
#include "Shell/ApplicationEvents.h"
#include "Helpers/AlertAnswerer.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QWidget>

namespace tarrowin::testing {
namespace {

// The bar's controls in a window of their own, wired to a store the way the Info window wires them.
class ButtonBarControllerTest : public InfoWindowFixture {
protected:
    // Builds a fresh store, set of widgets and bar, so a test may call it again for another list
    // of items. The widgets of an earlier call remain children of the window and go away with it.
    void open(const std::vector<Path>& paths) {
        InfoWindowState state;
        state.react(Initialized(paths));
        core = InfoWindowStore::create(state);
        controls = ButtonBarController::Controls();
        controls.applyButton = new QPushButton(&window);
        controls.revertButton = new QPushButton(&window);
        controls.cancelButton = new QPushButton(&window);
        controls.saveAndCloseButton = new QPushButton(&window);
        controls.filePicker = new QComboBox(&window);
        controls.applyFailureLabel = new QLabel(&window);
        bar = std::make_unique<ButtonBarController>(controls);
        bar->setReactor(core);
        // The bar gets its states through this subscription, while its own actions go to the store
        // it was given as reactor. Both links must be in place before a test sends an event or
        // clicks.
        core->subscribe(bar.get(), [this](const InfoWindowState& newState) { bar->update(newState); });
        // Closing is observed as a click of the cancel button: the tests expect one when no item
        // is left and none after a failed apply.
        closes = std::make_unique<QSignalSpy>(controls.cancelButton, &QPushButton::clicked);
    }

    // The buttons shown, and the close button's title.
    std::pair<std::vector<QString>, QString> shown() const {
        // Uses isHidden and not isVisible, because a child of a window that was not shown is not
        // visible even when nobody hid it. The order of the entries is fixed, and the tests
        // compare against it.
        std::vector<QString> buttons;
        if (!controls.applyButton->isHidden()) {
            buttons.push_back("apply");
        }
        if (!controls.revertButton->isHidden()) {
            buttons.push_back("revert");
        }
        if (!controls.saveAndCloseButton->isHidden()) {
            buttons.push_back("save and close");
        }
        return {buttons, controls.cancelButton->text()};
    }

    // Declared first and so destroyed last: the bar and the spy are gone before the window deletes
    // the widgets they refer to.
    QWidget window;
    std::shared_ptr<InfoWindowStore> core;
    ButtonBarController::Controls controls;
    std::unique_ptr<ButtonBarController> bar;
    std::unique_ptr<QSignalSpy> closes;
};

TEST_F(ButtonBarControllerTest, ShowsTheButtonsThePendingChangesCallFor) {
    open({pathOf(file("item"))});
    EXPECT_EQ(shown(), (std::pair<std::vector<QString>, QString>{{}, "Close"}));

    // One pending change is enough to bring up all three buttons and to turn the title from Close
    // to Cancel.
    core->send(FieldUpdated(EditableField::icon, FieldValue(QStringLiteral("any"))));
    EXPECT_EQ(shown(), (std::pair<std::vector<QString>, QString>{{"apply", "revert", "save and close"}, "Cancel"}));

    controls.revertButton->click();
    EXPECT_TRUE(core->currentState().changes.empty());
    EXPECT_EQ(shown(), (std::pair<std::vector<QString>, QString>{{}, "Close"}));
}

TEST_F(ButtonBarControllerTest, PicksTheShownItemAmongSeveral) {
    const Path one = pathOf(file("one"));
    open({one});
    EXPECT_TRUE(controls.filePicker->isHidden());

    // The names are deliberately not in alphabetical order, so a picker that sorted them would
    // fail the comparison by index below.
    const std::vector<Path> three = {pathOf(file("b")), pathOf(file("a")), pathOf(file("c"))};
    open(three);
    ASSERT_FALSE(controls.filePicker->isHidden());
    ASSERT_EQ(controls.filePicker->count(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(controls.filePicker->itemText(index), three[static_cast<std::size_t>(index)].url().lastComponent());
        EXPECT_EQ(controls.filePicker->itemData(index).value<Path>(), three[static_cast<std::size_t>(index)]);
    }

    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user.
    // The test therefore emits it itself, and that signal is what makes the store show item 1.
    controls.filePicker->setCurrentIndex(1);
    emit controls.filePicker->activated(1);
    EXPECT_EQ(core->currentState().displayed, 1);
    EXPECT_EQ(controls.filePicker->currentIndex(), 1) << "the picker stays on the shown item";
}

// A typed name is not lost by picking another item: the user applies it, lets it go, or stays.
TEST_F(ButtonBarControllerTest, PickingAnotherItemWithPendingEditsAsksWhatBecomesOfThem) {
    // One answer to the question and what must follow: which item is shown, whether the typed name
    // is still pending, and whether the file on disk got that name.
    struct Case {
        QString answer;
        int displayed;
        bool editKept;
        bool renamed;
    };
    // Numbers the files of each round, so that a file left or renamed by one round cannot meet the
    // next. The third round, for example, renames first-2 to typed-2.
    int run = 0;
    for (const Case& c :
         {Case{QStringLiteral("Cancel"), 0, true, false}, Case{QStringLiteral("Don\u2019t Apply"), 1, false, false},
          Case{QStringLiteral("Apply"), 1, false, true}}) {
        const QString first = QStringLiteral("first-%1").arg(run);
        const QString typed = QStringLiteral("typed-%1").arg(run++);
        open({pathOf(file(first)), pathOf(file(first + QStringLiteral("-other")))});
        core->send(FieldUpdated(EditableField::name, FieldValue(typed)));

        // Has to exist before the pick below, which is what brings up the question.
        AlertAnswerer answerer(c.answer);
        controls.filePicker->setCurrentIndex(1);
        emit controls.filePicker->activated(1);
        // The index was set to 1 two lines up, so a 0 here means the bar has put the picker back
        // while the question is open.
        EXPECT_EQ(controls.filePicker->currentIndex(), 0) << "nothing switches before the answer";
        ASSERT_TRUE(answerer.waitUntilAnswered()) << c.answer.toStdString();
        EXPECT_EQ(answerer.seen().text,
                  QStringLiteral("Do you want to apply the changes you made to \u201C%1\u201D?").arg(first));

        const InfoWindowState state = core->currentState();
        EXPECT_EQ(state.displayed, c.displayed) << c.answer.toStdString();
        EXPECT_EQ(state.changes.count(EditableField::name), c.editKept ? 1u : 0u) << c.answer.toStdString();
        EXPECT_EQ(controls.filePicker->currentIndex(), c.displayed) << c.answer.toStdString();
        // Just one of the two names may exist. After Apply that is the typed one; after the other
        // two answers it is still the first one.
        EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(typed)), c.renamed) << c.answer.toStdString();
        EXPECT_NE(QFileInfo::exists(QDir(folder).filePath(first)), c.renamed) << c.answer.toStdString();
    }
}

// An edit in a window of many items costs what it costs in a window of one: the picker is neither filled again
// nor sized to all its names.
TEST_F(ButtonBarControllerTest, ThePickerIsFilledOnlyWhenTheItemsChange) {
    std::vector<Path> many;
    for (int index = 0; index < 200; ++index) {
        many.push_back(pathOf(file(QStringLiteral("item-%1").arg(index))));
    }
    open(many);
    window.show();
    QAbstractItemModel* model = controls.filePicker->model();
    ASSERT_EQ(model->rowCount(), 200);
    // Taken while all names are short, to be compared after one of them has become very long.
    const int width = controls.filePicker->sizeHint().width();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);

    // Alternates between true and false, so successive edits carry different values and the store
    // has five changes to report.
    for (int click = 0; click < 5; ++click) {
        core->send(FieldUpdated(EditableField::invisible, FieldValue(click % 2 == 0)));
    }
    core->send(StateReset());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 0);

    // No file of this name is created: the event alone tells the store of the rename.
    const Path renamed = pathOf(QDir(folder).filePath(QStringLiteral("a much longer name than any of the others, "
                                                                     "longer than the picker is wide")));
    core->send(ApplicationEvents::ItemsRenamed(PathRenames{{many[3], renamed}}));
    // One reset shows that the picker was filled again once for the rename. Item 3 then has the
    // new name and path, while the selection and the preferred width are as before.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(controls.filePicker->itemText(3), renamed.url().lastComponent());
    EXPECT_EQ(controls.filePicker->itemData(3).value<Path>(), renamed);
    EXPECT_EQ(controls.filePicker->currentIndex(), 0);
    EXPECT_EQ(controls.filePicker->sizeHint().width(), width);
}

TEST_F(ButtonBarControllerTest, SaysWhyAnApplyFailedAndStaysOpen) {
    open({pathOf(file("item"))});
    // An owner that is expected not to be accepted, which makes the apply fail.
    core->send(FieldUpdated(EditableField::owner, FieldValue(QStringLiteral("somebody-else"))));

    controls.saveAndCloseButton->click();
    // Lets a close that was queued run first; otherwise the count of 0 could merely mean that it
    // had not happened yet.
    QCoreApplication::processEvents();

    EXPECT_EQ(closes->count(), 0);
    EXPECT_FALSE(controls.applyFailureLabel->isHidden());
    EXPECT_TRUE(controls.applyFailureLabel->text().contains("owner"));
    EXPECT_EQ(shown().second, "Cancel");

    // Reverting drops the edit that failed, and the message about it has to go as well.
    controls.revertButton->click();
    EXPECT_TRUE(controls.applyFailureLabel->isHidden());
}

TEST_F(ButtonBarControllerTest, ClosesTheWindowWhenNoItemIsLeft) {
    open({pathOf(file("item"))});
    InfoWindowState state = core->currentState();
    // An index of -1 stands for no shown item. The state is handed to the bar directly, so the
    // store itself still shows the file.
    state.displayed = -1;
    bar->update(state);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes->count(), 1);
}

} // namespace
} // namespace tarrowin::testing
