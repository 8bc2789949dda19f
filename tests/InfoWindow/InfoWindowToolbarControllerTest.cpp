/*
 * Drives the info window's toolbar controller against a live store and looks at its menus, the
 * clipboard and the disk. A recording service stands in for the List windows, so what the toolbar
 * hands over can be read back. The fixture's show() builds a state from paths, wraps it in a
 * store, and gives that to the toolbar. After a change sent to the store, a test calls
 * toolbar.update() itself before it reads the Copy Attribute items.
 */
#include "InfoWindow/InfoWindowToolbarController.h"

#include "InfoWindow/CopyableAttribute.h"
#include "SectionFixture.h"
#include "Shell/WindowServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include <set>

namespace tarrowin::testing {
namespace {

// Records the List windows the toolbar opens and what they were given.
class RecordingListWindows : public ListWindowService {
public:
    struct Opened {
        std::vector<Path> items;
        bool shown = false;
    };
    // Writes into a record it does not own, so what was opened can still be read after the toolbar
    // lets go of its handle.
    class Handle : public ListWindowHandle {
    public:
        explicit Handle(Opened& opened) : m_opened(opened) {}
        void show() override { m_opened.shown = true; }
        void addItems(const std::vector<Path>& items) override {
            m_opened.items.insert(m_opened.items.end(), items.begin(), items.end());
        }
        void selectItemsToAdd() override {}
        void removeSelectedItems() override {}

    private:
        Opened& m_opened;
    };

    std::unique_ptr<ListWindowHandle> makeListWindow() override {
        // Each record has its own heap allocation, because the handle keeps a reference to it and
        // growth of the vector would otherwise move it.
        opened.push_back(std::make_unique<Opened>());
        return std::make_unique<Handle>(*opened.back());
    }
    std::unique_ptr<ListWindowHandle> listWindowOf(QWidget*) override { return nullptr; }

    std::vector<std::unique_ptr<Opened>> opened;
};

class InfoWindowToolbarControllerTest : public InfoWindowFixture {
protected:
    void SetUp() override {
        InfoWindowFixture::SetUp();
        WindowServices::registerListWindow(lists);
    }
    // Withdraws the recorder, which would otherwise stay registered beyond this test.
    void TearDown() override { WindowServices::registerListWindow(nullptr); }

    // Can be called again within a test: the toolbar then gets a fresh store and forgets the
    // earlier selection. The events are applied to the bare state first, so the store starts with
    // both the paths and the window.
    void show(const std::vector<Path>& paths) {
        InfoWindowState initial;
        initial.react(Initialized(paths));
        initial.react(WindowLoaded(&window));
        store = InfoWindowStore::create(initial);
        toolbar.setReactor(store);
        toolbar.update(store->currentState());
    }
    QAction* item(QMenu* menu, int tag) {
        for (QAction* action : menu->actions()) {
            if (action->property(InfoWindowToolbarController::tagProperty).toInt() == tag) {
                return action;
            }
        }
        // Records the failure without ending the test, as gtest's fatal assertions cannot be used
        // in a function that returns a value.
        ADD_FAILURE() << "no item with tag " << tag;
        return nullptr;
    }
    std::set<int> disabledCopyItems() {
        std::set<int> disabled;
        for (int tag = 0; tag <= 14; ++tag) {
            if (!item(toolbar.copyAttributeMenu(), tag)->isEnabled()) {
                disabled.insert(tag);
            }
        }
        return disabled;
    }
    std::set<int> enabledListChoices() {
        // The choices are refreshed here first, which also undoes the enabling that openInList()
        // forces on an item.
        toolbar.updateOpenInListMenu();
        std::set<int> enabled;
        for (int tag = 0; tag <= 2; ++tag) {
            if (item(toolbar.openInListMenu(), tag)->isEnabled()) {
                enabled.insert(tag);
            }
        }
        return enabled;
    }
    // Gives the items handed to the one new List window. The action is enabled by force because
    // QAction ignores trigger() while disabled. The window may come later through the event loop,
    // hence the wait; the size is compared first, so back() is not reached on an empty vector.
    std::vector<Path> openInList(int tag) {
        const std::size_t before = lists->opened.size();
        // The action itself, whether the menu offers it for the shown item or not.
        item(toolbar.openInListMenu(), tag)->setEnabled(true);
        item(toolbar.openInListMenu(), tag)->trigger();
        EXPECT_TRUE(waitUntil([&] { return lists->opened.size() == before + 1 && lists->opened.back()->shown; }));
        return lists->opened.empty() ? std::vector<Path>() : lists->opened.back()->items;
    }

    std::shared_ptr<RecordingListWindows> lists = std::make_shared<RecordingListWindows>();
    // Declared before the toolbar, which takes its address, and so destroyed after it.
    QMainWindow window;
    InfoWindowToolbarController toolbar{&window};
    std::shared_ptr<InfoWindowStore> store;
};

TEST_F(InfoWindowToolbarControllerTest, CopyAttributeItemsFollowTheKindOfTheShownItem) {
    const QString versioned = file("versioned.app");
    setAttribute(versioned, "user.com.apple.ResourceFork",
                 resourceFork({{"vers", versionResource("2.1", "2.1, by us")}}));
    const Path folderItem = pathOf(directory("folder"));
    const Path plain = pathOf(file("plain"));

    show({folderItem, plain, pathOf(versioned)});
    // The first path is the one shown, here the folder. Against the plain file below, items 4, 9
    // and 10 are off only for the folder; 1 and 2 come on once the file carries a version
    // resource.
    EXPECT_EQ(disabledCopyItems(), (std::set<int>{1, 2, 4, 8, 9, 10}));
    store->send(SelectedPathUpdated(plain));
    toolbar.update(store->currentState());
    EXPECT_EQ(disabledCopyItems(), (std::set<int>{1, 2, 8}));
    store->send(SelectedPathUpdated(pathOf(versioned)));
    toolbar.update(store->currentState());
    EXPECT_EQ(disabledCopyItems(), (std::set<int>{8}));

    // The copy is taken while the versioned file is shown, then the store moves on to the folder.
    // With nothing displayed the menu has to keep its last set, {8}; a toolbar that looked at the
    // store instead would give the folder's {1, 2, 4, 8, 9, 10}.
    InfoWindowState nothingShown = store->currentState();
    nothingShown.displayed = -1;
    store->send(SelectedPathUpdated(folderItem));
    toolbar.update(nothingShown);
    EXPECT_EQ(disabledCopyItems(), (std::set<int>{8}));
}

TEST_F(InfoWindowToolbarControllerTest, OpenInListChoicesAndWhatTheyOpen) {
    const QString folderLocation = directory("holder");
    QFile(QDir(folderLocation).filePath("a")).open(QIODevice::WriteOnly);
    QFile(QDir(folderLocation).filePath("b")).open(QIODevice::WriteOnly);
    const Path holder = pathOf(folderLocation);
    const Path empty = pathOf(directory("empty"));
    const Path plain = pathOf(file("single"));

    show({plain});
    EXPECT_EQ(enabledListChoices(), (std::set<int>{0}));
    // Choice 1 is not offered for a plain file, yet when triggered it hands over the file itself.
    EXPECT_EQ(openInList(1), std::vector<Path>{plain});
    EXPECT_EQ(openInList(0), std::vector<Path>{plain});

    show({holder, empty, plain});
    EXPECT_EQ(enabledListChoices(), (std::set<int>{0, 1, 2}));
    std::vector<Path> contents = openInList(1);
    std::vector<QString> names;
    for (const Path& entry : contents) {
        names.push_back(entry.url().lastComponent());
    }
    // The order in which a directory lists its entries is not fixed, so the names are sorted
    // before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(openInList(2), (std::vector<Path>{holder, empty, plain}));

    // No toolbar update follows, so the trigger must work from the new selection. An empty folder
    // still gets its window, just without items.
    store->send(SelectedPathUpdated(empty));
    EXPECT_TRUE(openInList(1).empty());
    EXPECT_TRUE(lists->opened.back()->shown);
}

TEST_F(InfoWindowToolbarControllerTest, CopyAttributeCopiesTheShownItemsText) {
    const QString location = file("copied.txt");
    show({pathOf(location)});
    // The enum's value doubles as the menu item's tag.
    item(toolbar.copyAttributeMenu(), static_cast<int>(CopyableAttribute::path))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), location);
}

TEST_F(InfoWindowToolbarControllerTest, MovingTheOnlyItemToTheTrashLeavesNothingShown) {
    show({pathOf(file("doomed"))});
    auto* trash = toolbar.findChild<QAction*>(QStringLiteral("trashItem"));
    ASSERT_NE(trash, nullptr);
    EXPECT_TRUE(toolbar.toolbar()->actions().contains(trash));
    trash->trigger();
    // The selection empties only after the event loop has run; the update that follows must cope
    // with a state that shows no item.
    ASSERT_TRUE(waitUntil([&] { return store->currentState().displayed == -1; }));
    toolbar.update(store->currentState());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("doomed")));
}

} // namespace
} // namespace tarrowin::testing
