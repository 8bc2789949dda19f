/*
 * Drives renaming from end to end: a window or a reactor command opens the rename dialog, its
 * controls are filled in by object name, and a click leads on to the confirmation, which changes
 * files in the test folder. Results are checked in up to three places: names on disk, the state of
 * the window that asked, and the ItemsRenamed events gathered in announced. Dialogs appear while
 * events run, so each step waits for its window before touching a control.
 */
#include "Common/RenameConfirmationDialog.h"
#include "Common/RenameDialog.h"
#include "Common/RenameDialogFactory.h"
#include "Common/RenamePreviewModel.h"

#include "Shell/GlobalCommands.h"
#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowToolbarController.h"
#include "ListWindow/ListWindow.h"
#include "ListWindow/ListWindowDataSource2.h"
#include "ListWindow/ListWindowEvents.h"
#include "RenameFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarrowin::testing {
namespace {

// The shell's rename command at work with the real dialogs, as a user runs it.
class RenameServiceTest : public RenameFixture {
protected:
    // The listener stays attached for the whole test and adds one PathRenames per ItemsRenamed
    // event, so announced shows both how many events came and their order.
    void SetUp() override {
        RenameFixture::SetUp();
        RenameDialogFactory::registerService();
        detach = delegate.reactor->attach([this](const Event& event, const GlobalState&) {
            if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
                announced.push_back(renamed->renames);
            }
        });
    }
    void TearDown() override {
        // The listener holds this, so it has to go before the fixture is taken down.
        detach();
        WindowServices::registerRenameWindow(nullptr);
        RenameFixture::TearDown();
    }

    // The visible dialog of that kind, once it shows.
    template <class Controller> Controller* waitForDialog(int milliseconds = 5000) {
        // Stays null when the time runs out, so callers must check the result before using it.
        Controller* found = nullptr;
        waitFor(
            [&] {
                // A dialog with a parent is still a top-level widget in Qt, so sheets are found
                // here too. A window whose controller is of another kind gives null from the cast
                // and is passed over.
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    auto* controller = dynamic_cast<Controller*>(WindowController::of(window));
                    if (controller && window->isVisible()) {
                        found = controller;
                        return true;
                    }
                }
                return false;
            },
            milliseconds);
        return found;
    }
    // The visible confirmation, once it offers its first item.
    RenameConfirmationDialog* waitForConfirmation() {
        auto* confirmation = waitForDialog<RenameConfirmationDialog>();
        // The null check comes first, so a dialog that never showed fails here without being
        // dereferenced.
        EXPECT_TRUE(confirmation && waitFor([&] { return !confirmation->isComputing(); }));
        return confirmation;
    }
    // Both the object name and the widget class have to match; a miss is recorded as a failure and
    // gives null.
    template <class Widget> static Widget* control(WindowController* controller, const char* name) {
        auto* found = controller->window()->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A literal replace of every "draft" by "final".
    static void setUpRule(RenameDialog* dialog) {
        control<QComboBox>(dialog, "replacementOccurances")->setCurrentIndex(2);
        control<QLineEdit>(dialog, "nameValue")->setText(QStringLiteral("draft"));
        control<QLineEdit>(dialog, "replacementValue")->setText(QStringLiteral("final"));
        letEventsRun(20);
    }

    StateStore<GlobalState>::Detach detach;
    std::vector<PathRenames> announced;
};

TEST_F(RenameServiceTest, FiveFilesOfAListRenamedByARegularExpressionWithATemplate) {
    const auto items = files({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "IMG_0005.jpg"});
    auto* list = new ListWindow();
    list->core()->send(ItemsAddedEvent(items));
    list->showWindow();
    letEventsRun(20);
    list->outlineView()->selectAll();
    letEventsRun(20);
    QAction* renameItems = nullptr;
    // The command is found by its visible text, which ends in the single character …, and is
    // triggered just as a click in the menu would do.
    for (QAction* action : list->actionsMenu()->actions()) {
        if (action->text() == QStringLiteral("Rename Items…")) {
            renameItems = action;
        }
    }
    ASSERT_NE(renameItems, nullptr);
    renameItems->trigger();

    auto* dialog = waitForDialog<RenameDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->window()->parentWidget(), list->window());
    EXPECT_EQ(control<QLabel>(dialog, "applicableCountLabel")->text(), QStringLiteral("Items to rename: 5"));
    control<QComboBox>(dialog, "nameModificationType")->setCurrentIndex(4);
    // For IMG_0005 the greedy 0* takes the three zeros and leaves 5 to the group. In the template
    // $1 becomes that 5 while \$1 stays as the text $1, which gives Photo 5 $1; the extension
    // takes no part in the match.
    control<QLineEdit>(dialog, "nameValue")->setText(QStringLiteral("IMG_0*(\\d+)"));
    control<QLineEdit>(dialog, "replacementValue")->setText(QStringLiteral("Photo $1 \\$1"));
    letEventsRun(20);
    EXPECT_EQ(dialog->preview()->index(4, RenamePreviewModel::Updated).data().toString(),
              QStringLiteral("Photo 5 $1.jpg"));
    control<QPushButton>(dialog, "executeButton")->click();
    auto* confirmation = waitForConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->window()->parentWidget(), list->window());
    control<QPushButton>(confirmation, "renameRemainingButton")->click();

    const QStringList renamed = {"Photo 1 $1.jpg", "Photo 2 $1.jpg", "Photo 3 $1.jpg", "Photo 4 $1.jpg",
                                 "Photo 5 $1.jpg"};
    // The disk is read straight after the click, so the renames have to be finished by the time
    // click() returns; the list gets time to catch up.
    EXPECT_EQ(namesOnDisk(), renamed);
    ASSERT_TRUE(waitFor([&] {
        const auto shown = list->core()->currentState().dataSource->rootPaths();
        QStringList names;
        for (const Path& item : shown) {
            names.append(item.url().lastComponent());
        }
        return names == renamed;
    }));
}

TEST_F(RenameServiceTest, FromAnInfoWindowTheItemIsRenamedAndTheWindowFollows) {
    const Path item = file(QStringLiteral("draft letter.txt"));
    auto* info = new InfoWindow();
    info->core()->send(Initialized({item}));
    info->showWindow();
    info->toolbar()->renameItems();

    auto* dialog = waitForDialog<RenameDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->window()->parentWidget(), info->window());
    EXPECT_TRUE(dialog->isSheet());
    setUpRule(dialog);
    control<QPushButton>(dialog, "executeButton")->click();

    auto* confirmation = waitForConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->window()->parentWidget(), info->window());
    EXPECT_EQ(control<QLineEdit>(confirmation, "newNameField")->text(), QStringLiteral("final letter.txt"));
    control<QPushButton>(confirmation, "renameButton")->click();

    EXPECT_EQ(namesOnDisk(), QStringList{"final letter.txt"});
    ASSERT_TRUE(
        waitFor([&] { return info->core()->currentState().paths == std::vector<Path>{pathOf("final letter.txt")}; }));
    // One rename makes one event, holding the old path paired with the new one.
    ASSERT_EQ(announced.size(), 1U);
    EXPECT_EQ(announced.front(), (PathRenames{{item, pathOf("final letter.txt")}}));
}

TEST_F(RenameServiceTest, OnAPlainWindowRenameRemainingRenamesAllThatChangeAndCancelRenamesNothing) {
    const auto items = files({"draft 1.txt", "draft 2.txt", "notes.txt", "draft 3.txt"});
    // Takes the target of draft 2.txt in advance. That item must then be skipped: it keeps its
    // name, the existing file keeps its content, and the other two drafts still go through.
    file(QStringLiteral("final 2.txt"), "already here");
    delegate.reactor->run(GlobalCommands::rename(items, &parent));
    auto* dialog = waitForDialog<RenameDialog>();
    ASSERT_NE(dialog, nullptr);
    setUpRule(dialog);
    control<QPushButton>(dialog, "executeButton")->click();
    auto* confirmation = waitForConfirmation();
    ASSERT_NE(confirmation, nullptr);
    control<QPushButton>(confirmation, "renameRemainingButton")->click();

    EXPECT_EQ(namesOnDisk(), (QStringList{"draft 2.txt", "final 1.txt", "final 2.txt", "final 3.txt", "notes.txt"}));
    EXPECT_EQ(contentOf(QStringLiteral("final 2.txt")), QByteArray("already here"));
    ASSERT_TRUE(waitFor([&] { return !announced.empty(); }));
    // Only real renames are announced: items[1] met a taken name, and items[2], notes.txt, has no
    // draft to replace.
    EXPECT_EQ(announced.front(), (PathRenames{{items[0], pathOf("final 1.txt")}, {items[3], pathOf("final 3.txt")}}));

    // Emptied so that the last check speaks for the cancelled run alone.
    announced.clear();
    delegate.reactor->run(GlobalCommands::rename({pathOf("notes.txt")}, &parent));
    dialog = waitForDialog<RenameDialog>();
    ASSERT_NE(dialog, nullptr);
    control<QPushButton>(dialog, "cancelButton")->click();
    // A wait for something that must not come lasts its full time when all is well, hence 200
    // milliseconds in place of the default 5000.
    EXPECT_EQ(waitForDialog<RenameConfirmationDialog>(200), nullptr);
    EXPECT_TRUE(announced.empty());
}

TEST_F(RenameServiceTest, WithoutAWindowTheDialogStandsAloneAndRenamesByItself) {
    const auto items = files({"draft.txt"});
    delegate.reactor->run(GlobalCommands::rename(items, nullptr));
    auto* dialog = waitForDialog<RenameDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isSheet());
    EXPECT_EQ(dialog->window()->parentWidget(), nullptr);
    setUpRule(dialog);
    control<QPushButton>(dialog, "executeButton")->click();
    auto* confirmation = waitForConfirmation();
    ASSERT_NE(confirmation, nullptr);
    // With no window to stand on, the confirmation takes the rename dialog as its parent, and that
    // dialog stays open afterwards.
    EXPECT_EQ(confirmation->window()->parentWidget(), dialog->window());
    control<QPushButton>(confirmation, "renameButton")->click();
    EXPECT_EQ(namesOnDisk(), QStringList{"final.txt"});
    EXPECT_TRUE(dialog->window()->isVisible());
}

} // namespace
} // namespace tarrowin::testing
