/*
 * Drives the rename dialog through its real widgets and checks the visible controls, the preview
 * model, the reactor state and the files on disk. A test opens the dialog either as a sheet, where
 * the end callback records the response and the rule, or on its own, where it confirms and renames
 * by itself. Input goes in through the helpers that set fields and pop-ups, then the event loop
 * has to run before the preview or the button is read, because changes reach them through store
 * subscribers. The helpers all work on the one dialog opened last.
 */
#include "Common/RenameDialog.h"

#include "Common/RenameConfirmationDialog.h"
#include "Common/RenamePreviewModel.h"
#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "Helpers/LogCapture.h"
#include "RenameFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <optional>

namespace tarrowin::testing {
namespace {

// Adds to the scratch folder and parent window two ways of opening the dialog and lookups by
// object name, so the tests depend on the names given to the widgets and not on the layout.
class RenameDialogTest : public RenameFixture {
protected:
    // Runs the dialog on the given widget, or on the fixture's parent when none is given. The end
    // callback reads the member pointer when it fires, not the dialog it was created for, so one
    // sheet has to end before the next is opened.
    RenameDialog* sheet(std::vector<Path> items, QWidget* on = nullptr) {
        dialog = new RenameDialog(std::move(items));
        dialog->beginSheet(on ? on : &parent, [this](int code) {
            codes.push_back(code);
            // The rule is taken while the dialog is still there; the shared pointer keeps it
            // usable after the dialog has been deleted.
            strategyAtEnd = dialog->reactor()->currentState().strategy();
        });
        return dialog;
    }
    // Shows the dialog with no sheet and no end callback, so codes stays untouched and the dialog
    // handles the renaming itself.
    RenameDialog* alone(std::vector<Path> items) {
        dialog = new RenameDialog(std::move(items));
        dialog->show();
        return dialog;
    }
    // Searches all descendants by object name and type. A missing control is reported by name,
    // which a bare null pointer would not tell.
    template <class Widget = QWidget> Widget* control(const char* name) {
        auto* found = dialog->dialog()->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // isVisibleTo asks whether the control would show if the dialog did, so the answer reflects
    // hidden controls and hidden containers, not the state of the window itself.
    bool shown(const char* name) { return control(name)->isVisibleTo(dialog->dialog()); }
    void type(const char* field, const QString& text) { control<QLineEdit>(field)->setText(text); }
    void choose(const char* popup, int item) { control<QComboBox>(popup)->setCurrentIndex(item); }
    bool executable() { return control<QPushButton>("executeButton")->isEnabled(); }
    // The preview's column of one kind, row by row.
    QStringList column(int kind) {
        QStringList texts;
        const auto* model = dialog->preview();
        for (int row = 0; row < model->rowCount(); ++row) {
            texts.append(model->index(row, kind).data().toString());
        }
        return texts;
    }
    // Runs the event loop until the stores have told every subscriber.
    void settle() { letEventsRun(20); }

    // Becomes null when the dialog is deleted, which is how the tests notice that it has gone.
    QPointer<RenameDialog> dialog;
    // A list instead of one value, so that a callback that never ran and one that ran twice both
    // fail the comparisons.
    std::vector<int> codes;
    std::shared_ptr<const RenamingStrategy> strategyAtEnd;
};

TEST_F(RenameDialogTest, OpensOnTheInitialRuleWithoutNewNamesAndWithoutRename) {
    sheet(files({"alpha.txt", "beta.txt", "gamma.txt"}));
    EXPECT_TRUE(dialog->dialog()->isVisible());
    EXPECT_EQ(dialog->dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->dialog()->parentWidget(), &parent);
    EXPECT_TRUE(isOpen(dialog));

    // With nothing typed there is no rule yet, so the button is off and the Updated column holds
    // an empty text for each of the three items.
    EXPECT_FALSE(executable());
    EXPECT_EQ(control<QLabel>("applicableCountLabel")->text(), QStringLiteral("Items to rename: 3"));
    EXPECT_EQ(column(RenamePreviewModel::Original), (QStringList{"alpha.txt", "beta.txt", "gamma.txt"}));
    EXPECT_EQ(column(RenamePreviewModel::Updated), (QStringList{"", "", ""}));
    for (const char* name : {"nameValue", "replacementValue", "withLabel", "occurancesAndLocationsContainer",
                             "matchLocations", "prefixField", "suffixField"}) {
        EXPECT_TRUE(shown(name)) << name;
    }
    EXPECT_FALSE(shown("warningTextContainer"));
    EXPECT_FALSE(control("maintainCaseCheckbox")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("shortenNamesCheckbox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("caseSensitiveCheckbox")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("preserveExtensionsCheckbox")->isChecked());
}

TEST_F(RenameDialogTest, EachModeShowsTheControlsItNeeds) {
    struct Case {
        int tag;
        bool pattern, replacement, with, box, locations, warning, maintainCase;
    };
    // Walks through tags 0 to 5 and then back to 1. Tag 5 hides all of these controls, so the last
    // row proves that they return after having been hidden.
    const Case cases[] = {
        {0, true, true, true, true, true, false, false},   {1, true, false, false, true, true, false, false},
        {2, true, true, true, false, true, true, true},    {3, true, false, false, false, true, true, false},
        {4, true, true, true, true, false, false, false},  {5, false, false, false, false, false, false, false},
        {1, true, false, false, true, true, false, false},
    };
    sheet(files({"a.txt"}));
    for (const Case& mode : cases) {
        choose("nameModificationType", mode.tag);
        settle();
        EXPECT_EQ(shown("nameValue"), mode.pattern) << mode.tag;
        EXPECT_EQ(shown("replacementValue"), mode.replacement) << mode.tag;
        EXPECT_EQ(shown("withLabel"), mode.with) << mode.tag;
        EXPECT_EQ(shown("occurancesAndLocationsContainer"), mode.box) << mode.tag;
        // The locations value counts only while its container is shown: the rows for tags 2 and 3
        // say true there, but with box false it is not compared.
        if (mode.box) {
            EXPECT_EQ(shown("matchLocations"), mode.locations) << mode.tag;
        }
        EXPECT_EQ(shown("warningTextContainer"), mode.warning) << mode.tag;
        EXPECT_EQ(control("maintainCaseCheckbox")->isEnabled(), mode.maintainCase) << mode.tag;
    }
}

TEST_F(RenameDialogTest, EveryChangeRefreshesEveryRowAndRenameFollowsTheRule) {
    sheet(files({"report-a.txt", "report-b.txt", "notes.md"}));
    type("nameValue", QStringLiteral("report"));
    settle();
    // A search text alone makes no rule; the replacement is needed too.
    EXPECT_FALSE(executable());
    type("replacementValue", QStringLiteral("summary"));
    settle();
    EXPECT_TRUE(executable());
    // Once there is a rule, an item it does not match shows its own name: notes.md has no "report"
    // in it and stays as it is, instead of being blank.
    EXPECT_EQ(column(RenamePreviewModel::Updated), (QStringList{"summary-a.txt", "summary-b.txt", "notes.md"}));

    type("prefixField", QStringLiteral("2024 "));
    settle();
    // The prefix applies to each item, including notes.md, where the replacement found nothing.
    EXPECT_EQ(column(RenamePreviewModel::Updated),
              (QStringList{"2024 summary-a.txt", "2024 summary-b.txt", "2024 notes.md"}));
    // Item 1 takes the prefix out of the rule and hides its field but keeps the typed text, so
    // going back to item 0 brings "2024 " back without typing it again.
    choose("prefixPopup", 1);
    settle();
    EXPECT_FALSE(shown("prefixField"));
    EXPECT_EQ(column(RenamePreviewModel::Updated), (QStringList{"summary-a.txt", "summary-b.txt", "notes.md"}));
    choose("prefixPopup", 0);
    settle();
    EXPECT_TRUE(shown("prefixField"));
    EXPECT_EQ(column(RenamePreviewModel::Updated).first(), QStringLiteral("2024 summary-a.txt"));

    // Emptying the replacement removes the whole rule. Although the prefix is still set, all three
    // rows go blank instead of showing prefixed names.
    type("replacementValue", QString());
    settle();
    EXPECT_FALSE(executable());
    EXPECT_EQ(column(RenamePreviewModel::Updated), (QStringList{"", "", ""}));
}

TEST_F(RenameDialogTest, AMaximumBelowEightSwitchesTrimmingOnButGivesNoRule) {
    sheet(files({"photograph.jpeg"}));
    choose("nameModificationType", 5);
    settle();
    // Mode 5 has no search text or replacement to wait for, so it gives a rule at once.
    EXPECT_TRUE(executable());
    // One number under the limit, one text without digits and one negative number with a leading
    // space. Each ticks the checkbox, because the field is not empty, yet none yields a usable
    // maximum.
    for (const QString& text : {QStringLiteral("7"), QStringLiteral("eight"), QStringLiteral(" -12")}) {
        type("maxNameLengthField", text);
        settle();
        EXPECT_TRUE(control<QCheckBox>("shortenNamesCheckbox")->isChecked()) << text.toStdString();
        EXPECT_FALSE(executable()) << text.toStdString();
        EXPECT_EQ(column(RenamePreviewModel::Updated), QStringList{""}) << text.toStdString();
    }
    // The smallest accepted maximum; the space before the number and the words after it are
    // ignored.
    type("maxNameLengthField", QStringLiteral(" 8 characters"));
    settle();
    EXPECT_TRUE(executable());
    // An empty field means no maximum, which unticks the checkbox and makes the rule valid again,
    // unlike a maximum that is too small.
    type("maxNameLengthField", QString());
    settle();
    EXPECT_FALSE(control<QCheckBox>("shortenNamesCheckbox")->isChecked());
    EXPECT_TRUE(executable());

    // Rename without a rule does nothing, whatever reaches the button.
    type("maxNameLengthField", QStringLiteral("5"));
    settle();
    // Called directly because clicking a disabled button does nothing in Qt, so a click would not
    // reach the dialog's own check for a missing rule.
    dialog->execute();
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(dialog->dialog()->isVisible());
}

TEST_F(RenameDialogTest, AsASheetRenameContinuesWithTheRuleAndCancelStops) {
    sheet(files({"a.txt"}));
    choose("nameModificationType", 5);
    type("suffixField", QStringLiteral("-1"));
    settle();
    control<QPushButton>("executeButton")->click();
    ASSERT_EQ(codes, std::vector<int>{RenameDialog::continueResponse});
    ASSERT_NE(strategyAtEnd, nullptr);
    // The suffix goes before the extension, since keeping extensions is on from the start: "a.txt"
    // becomes "a" + "-1" + ".txt".
    EXPECT_EQ(strategyAtEnd->apply(QStringLiteral("a.txt")).newName(), QStringLiteral("a-1.txt"));
    EXPECT_FALSE(dialog->dialog()->isVisible());
    EXPECT_FALSE(isOpen(dialog));
    EXPECT_EQ(namesOnDisk(), QStringList{"a.txt"}) << "a sheet leaves the renaming to its caller";

    codes.clear();
    // The file is still there from the first half, so only a path to it is built and nothing is
    // written again.
    sheet({pathOf("a.txt")});
    control<QPushButton>("cancelButton")->click();
    EXPECT_EQ(codes, std::vector<int>{RenameDialog::cancelResponse});
    EXPECT_FALSE(isOpen(dialog));
    // The deletion may come after the click has returned, so the event loop is run until the
    // pointer is null.
    EXPECT_TRUE(waitFor([&] { return !dialog; }));
}

TEST_F(RenameDialogTest, RunsAsASheetOnAnInfoWindow) {
    const Path item = file(QStringLiteral("shown.txt"));
    auto* info = new InfoWindow();
    // The info window gets its item before it is shown, and its window then takes the place of the
    // fixture's parent.
    info->core()->send(Initialized({item}));
    info->showWindow();
    sheet({item}, info->window());
    EXPECT_EQ(dialog->dialog()->parentWidget(), info->window());
    EXPECT_EQ(dialog->dialog()->windowModality(), Qt::WindowModal);
    control<QPushButton>("cancelButton")->click();
    EXPECT_EQ(codes, std::vector<int>{RenameDialog::cancelResponse});
    EXPECT_TRUE(isOpen(info));
}

TEST_F(RenameDialogTest, OnItsOwnItConfirmsItselfAndStaysOpenOnTheRenamedItems) {
    std::vector<PathRenames> announced;
    // The subscriber listens on the application-wide reactor, not the dialog's own, and keeps each
    // rename announcement separately so that their number can be checked.
    const auto detach = delegate.reactor->attach([&announced](const Event& event, const GlobalState&) {
        if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
            announced.push_back(renamed->renames);
        }
    });
    const auto items = files({"draft one.txt", "draft two.txt", "final.txt"});
    alone(items);
    EXPECT_TRUE(dialog->dialog()->isVisible());
    EXPECT_EQ(dialog->dialog()->parentWidget(), nullptr);
    type("nameValue", QStringLiteral("draft"));
    type("replacementValue", QStringLiteral("done"));
    settle();
    control<QPushButton>("executeButton")->click();

    RenameConfirmationDialog* confirmation = nullptr;
    // The confirmation is looked for both as an object child of the dialog and as the controller
    // of a visible child window. If both give a result, the visible window wins.
    ASSERT_TRUE(waitFor([&] {
        confirmation = dialog->dialog()->findChild<RenameConfirmationDialog*>();
        for (QDialog* child : dialog->dialog()->findChildren<QDialog*>()) {
            if (child->isVisible()) {
                confirmation = qobject_cast<RenameConfirmationDialog*>(WindowController::of(child));
            }
        }
        return confirmation != nullptr;
    }));
    // The new names are worked out after the confirmation opens; its fields are read and the
    // renaming is started only when that has finished.
    ASSERT_TRUE(waitFor([&] { return !confirmation->isComputing(); }));
    // Only the items whose name changes are confirmed.
    EXPECT_EQ(confirmation->dialog()->findChild<QLineEdit*>("currentNameLabel")->text(),
              QStringLiteral("draft one.txt"));
    // The result is compared with the disk right after this call, without running the event loop
    // in between.
    confirmation->renameRemaining();

    EXPECT_EQ(namesOnDisk(), (QStringList{"done one.txt", "done two.txt", "final.txt"}));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->dialog()->isVisible());
    EXPECT_TRUE(isOpen(dialog));
    settle();
    EXPECT_EQ(column(RenamePreviewModel::Original), (QStringList{"done one.txt", "done two.txt", "final.txt"}));
    // The dialog now refers to the new locations, in the old order; the item whose name did not
    // change keeps its original path.
    EXPECT_EQ(dialog->reactor()->currentState().items(),
              (std::vector<Path>{pathOf("done one.txt"), pathOf("done two.txt"), items[2]}));
    // Both renames arrive in a single announcement, and final.txt is not part of it.
    ASSERT_EQ(announced.size(), 1U);
    EXPECT_EQ(announced.front().size(), 2U);
    // The subscriber writes to a local list, so it has to be detached before that list goes out of
    // scope.
    detach();
}

TEST_F(RenameDialogTest, OnItsOwnAndClosedBeforeItsConfirmationBeginsNothingIsRenamed) {
    alone(files({"a.txt"}));
    choose("nameModificationType", 5);
    type("prefixField", QStringLiteral("x-"));
    settle();
    control<QPushButton>("executeButton")->click();
    // No events run between the two clicks, so the dialog closes before its confirmation can
    // begin. The wait that follows gives a leftover confirmation time to appear, which would then
    // show in the files or the active windows.
    control<QPushButton>("cancelButton")->click();
    letEventsRun(50);
    EXPECT_TRUE(waitFor([&] { return !dialog; }));
    EXPECT_EQ(namesOnDisk(), QStringList{"a.txt"});
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
}

TEST_F(RenameDialogTest, DialogsWhoseWindowWentAwayAreNeverTouchedAgain) {
    LogCapture log;
    const auto items = files({"a.txt"});
    auto* window = new QWidget();
    window->show();
    sheet(items, window);
    // Holds the controller after its window has been deleted, so that execute and cancel can still
    // be called on it below. The confirmation gets no such handle and is expected to go away.
    const auto kept = dialog->sharedHandle();
    auto* confirmation = new RenameConfirmationDialog(
        items, std::make_shared<FunctionStrategy>([](const QString&) { return RenamingResult::success("b.txt"); }));
    bool confirmationEnded = false;
    confirmation->beginSheet(window, [&confirmationEnded](int) { confirmationEnded = true; });
    QPointer<RenameConfirmationDialog> confirming = confirmation;

    // Deleting a widget deletes its child windows, so both sheets vanish without having been
    // ended. Neither end callback may run because of that.
    delete window;
    EXPECT_EQ(dialog->dialog(), nullptr);
    EXPECT_FALSE(isOpen(dialog));
    dialog->execute();
    dialog->cancel();
    EXPECT_TRUE(log.contains(QStringLiteral("no window to display sheet on")));
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(waitFor([&] { return !confirming; })) << "nothing holds a confirmation whose window is gone";
    EXPECT_FALSE(confirmationEnded);
    EXPECT_EQ(namesOnDisk(), QStringList{"a.txt"});
}

} // namespace
} // namespace tarrowin::testing
