/*
 * Tests opening a list through a command sent to the application-wide store, and finding it again
 * through the registered list window service. Each test registers the service in SetUp and clears
 * it in TearDown. Commands run on the reactor, and the tests then wait for the resulting windows
 * to appear in its state.
 */
#include "Shell/GlobalCommands.h"
#include "Helpers/WaitFor.h"
#include "ListFixture.h"
#include "ListWindow/ListWindowFactory.h"

#include <QApplication>

namespace tarrowin::testing {
namespace {

class ListWindowFactoryTest : public ListWindowFixture {
protected:
    void SetUp() override {
        ListWindowFixture::SetUp();
        ListWindowFactory::registerService();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the registration goes first, then the base fixture.
        WindowServices::registerListWindow(nullptr);
        ListWindowFixture::TearDown();
    }

    // The List windows the application-wide store holds.
    std::vector<ListWindow*> openLists() const {
        // The pointers are borrowed from the state, which keeps ownership. Controllers of other
        // types fail the cast and are skipped.
        std::vector<ListWindow*> lists;
        for (const auto& controller : delegate.reactor->currentState().activeWindows) {
            if (auto* list = qobject_cast<ListWindow*>(controller.get())) {
                lists.push_back(list);
            }
        }
        return lists;
    }
};

TEST_F(ListWindowFactoryTest, TheListCommandOpensAFilledListAndTheServiceFindsItByItsWindow) {
    file("one.txt");
    file("two.txt");
    delegate.reactor->run(GlobalCommands::list(paths({"one.txt", "two.txt"})));
    // The title is part of the condition, so the wait ends only once the single list has counted
    // both files. The assertion also guards the front() call below.
    ASSERT_TRUE(waitFor([&] {
        const auto lists = openLists();
        return lists.size() == 1 && lists.front()->window()->windowTitle() == QStringLiteral("Items: 2");
    }));
    ListWindow* list = openLists().front();
    EXPECT_EQ(rootNames(list->core()->currentState()),
              (std::vector<QString>{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));

    const auto service = WindowServices::listWindow();
    EXPECT_NE(service->listWindowOf(list->window()), nullptr);
    QWidget other;
    EXPECT_EQ(service->listWindowOf(&other), nullptr);
    EXPECT_EQ(service->listWindowOf(nullptr), nullptr);

    // Row 0 is one.txt, so removal leaves two.txt in the list while the file itself stays on disk.
    select(list, {0});
    service->listWindowOf(list->window())->removeSelectedItems();
    EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{QStringLiteral("two.txt")});
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("one.txt"))));

    // Without paths at the application-wide store, an empty list.
    delegate.reactor->run(GlobalCommands::list());
    // The first list is still open, so the count goes from 1 to 2.
    ASSERT_TRUE(waitFor([&] { return openLists().size() == 2; }));
}

} // namespace
} // namespace tarrowin::testing
