#include "InfoWindow/ButtonBarController.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"
#include "ApplicationEvents.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

namespace tarrowin::testing {
namespace {

// The bar's controls in a window of their own, wired to a store the way the Info window wires them.
class ButtonBarControllerTest : public InfoWindowFixture {
protected:
    void open(const std::vector<Path>& paths)
    {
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
        core->subscribe(bar.get(), [this](const InfoWindowState& newState) { bar->update(newState); });
        closes = std::make_unique<QSignalSpy>(controls.cancelButton, &QPushButton::clicked);
    }

    // The buttons shown, and the close button's title.
    std::pair<std::vector<QString>, QString> shown() const
    {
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

    QWidget window;
    std::shared_ptr<InfoWindowStore> core;
    ButtonBarController::Controls controls;
    std::unique_ptr<ButtonBarController> bar;
    std::unique_ptr<QSignalSpy> closes;
};

TEST_F(ButtonBarControllerTest, ShowsTheButtonsThePendingChangesCallFor)
{
    open({pathOf(file("item"))});
    EXPECT_EQ(shown(), (std::pair<std::vector<QString>, QString>{{}, "Close"}));

    core->send(FieldUpdated(EditableField::icon, FieldValue(QStringLiteral("any"))));
    EXPECT_EQ(shown(), (std::pair<std::vector<QString>, QString>{{"apply", "revert", "save and close"}, "Cancel"}));

    controls.revertButton->click();
    EXPECT_TRUE(core->currentState().changes.empty());
    EXPECT_EQ(shown(), (std::pair<std::vector<QString>, QString>{{}, "Close"}));
}

TEST_F(ButtonBarControllerTest, PicksTheShownItemAmongSeveral)
{
    const Path one = pathOf(file("one"));
    open({one});
    EXPECT_TRUE(controls.filePicker->isHidden());

    const std::vector<Path> three = {pathOf(file("b")), pathOf(file("a")), pathOf(file("c"))};
    open(three);
    ASSERT_FALSE(controls.filePicker->isHidden());
    ASSERT_EQ(controls.filePicker->count(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(controls.filePicker->itemText(index), three[static_cast<std::size_t>(index)].url().lastComponent());
        EXPECT_EQ(controls.filePicker->itemData(index).value<Path>(), three[static_cast<std::size_t>(index)]);
    }

    core->send(FieldUpdated(EditableField::icon, FieldValue(QStringLiteral("any"))));
    controls.filePicker->setCurrentIndex(1);
    emit controls.filePicker->activated(1);
    EXPECT_EQ(core->currentState().displayed, 1);
    EXPECT_TRUE(core->currentState().changes.empty()) << "the first item's changes are discarded";
    EXPECT_EQ(controls.filePicker->currentIndex(), 1) << "the picker stays on the shown item";
}

// An edit in a window of many items costs what it costs in a window of one: the picker is neither filled again
// nor sized to all its names.
TEST_F(ButtonBarControllerTest, ThePickerIsFilledOnlyWhenTheItemsChange)
{
    std::vector<Path> many;
    for (int index = 0; index < 200; ++index) {
        many.push_back(pathOf(file(QStringLiteral("item-%1").arg(index))));
    }
    open(many);
    window.show();
    QAbstractItemModel* model = controls.filePicker->model();
    ASSERT_EQ(model->rowCount(), 200);
    const int width = controls.filePicker->sizeHint().width();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);

    for (int click = 0; click < 5; ++click) {
        core->send(FieldUpdated(EditableField::invisible, FieldValue(click % 2 == 0)));
    }
    core->send(StateReset());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 0);

    const Path renamed = pathOf(QDir(folder).filePath(QStringLiteral("a much longer name than any of the others, "
                                                                      "longer than the picker is wide")));
    core->send(ApplicationEvents::ItemsRenamed(PathRenames{{many[3], renamed}}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(controls.filePicker->itemText(3), renamed.url().lastComponent());
    EXPECT_EQ(controls.filePicker->itemData(3).value<Path>(), renamed);
    EXPECT_EQ(controls.filePicker->currentIndex(), 0);
    EXPECT_EQ(controls.filePicker->sizeHint().width(), width);
}

TEST_F(ButtonBarControllerTest, SaysWhyAnApplyFailedAndStaysOpen)
{
    open({pathOf(file("item"))});
    core->send(FieldUpdated(EditableField::owner, FieldValue(QStringLiteral("somebody-else"))));

    controls.saveAndCloseButton->click();
    QCoreApplication::processEvents();

    EXPECT_EQ(closes->count(), 0);
    EXPECT_FALSE(controls.applyFailureLabel->isHidden());
    EXPECT_TRUE(controls.applyFailureLabel->text().contains("owner"));
    EXPECT_EQ(shown().second, "Cancel");

    controls.revertButton->click();
    EXPECT_TRUE(controls.applyFailureLabel->isHidden());
}

TEST_F(ButtonBarControllerTest, ClosesTheWindowWhenNoItemIsLeft)
{
    open({pathOf(file("item"))});
    InfoWindowState state = core->currentState();
    state.displayed = -1;
    bar->update(state);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes->count(), 1);
}

} // namespace
} // namespace tarrowin::testing
