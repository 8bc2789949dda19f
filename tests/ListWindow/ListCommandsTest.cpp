/*
 * Runs the commands of a List window on files in a scratch folder: renaming, changing case,
 * copying names, removing, trashing, moving, adding folder contents and clearing type codes. Apart
 * from one check of the name rule alone, a test opens a window, selects root rows by index where
 * the command acts on the selection, runs the command and compares disk, rows, alerts and log.
 * Work that ends through the event loop is awaited by a condition, and the absence of an alert is
 * judged only after events have run. Alert answerers and log captures must exist before the
 * command they observe.
 */
#include "Helpers/AlertAnswerer.h"
#include "Helpers/LogCapture.h"
#include "Helpers/OpenPanelChoices.h"
#include "Helpers/ScratchTrash.h"
#include "Helpers/WaitFor.h"
#include "ListFixture.h"
#include "Shell/ApplicationEvents.h"
#include "ListWindow/ChangeCaseFormat.h"
#include "ListWindow/ClearCodeCommand.h"
#include "ListWindow/CopyNames.h"
#include "ListWindow/ListWindow.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/RemoveSelectedItems.h"
#include "ListWindow/SelectContainersToAdd.h"
#include "ListWindow/SimpleRename.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/FileSystem.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTreeView>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace tarrowin::testing {
namespace {

class ListCommandsTest : public ListWindowFixture {
protected:
    bool exists(const QString& name) const { return QFileInfo::exists(QDir(folder).filePath(name)); }
    // An alert is a window of its own, so it is looked for among the top-level widgets. A message
    // box that exists but is hidden does not count as shown.
    static bool noAlertShown() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(ListCommandsTest, ARenameInPlaceMovesTheItemAndReplacesItsRow) {
    file("draft.txt");
    ListWindow* list = open(paths({"draft.txt"}));
    // SimpleRename carries the path of its item, so nothing needs to be selected. The disk and the
    // row are both up to date when run returns, hence no waiting here.
    list->core()->run(SimpleRename{path("draft.txt"), QStringLiteral("final.txt")});
    EXPECT_TRUE(exists(QStringLiteral("final.txt")));
    EXPECT_FALSE(exists(QStringLiteral("draft.txt")));
    EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{QStringLiteral("final.txt")});
}

TEST_F(ListCommandsTest, EditingTheSelectedNameInPlaceRenamesTheItemAndF2StartsTheEdit) {
    file("typed.txt");
    ListWindow* list = open(paths({"typed.txt"}));
    select(list, {});
    // With nothing selected the call must open no editor.
    list->editNameOfSelectedItem();
    EXPECT_EQ(list->outlineView()->findChild<QLineEdit*>(), nullptr);
    // F2 acts on the current index of the view, which a selection alone would not set.
    list->outlineView()->setCurrentIndex(list->outlineView()->model()->index(0, 0));
    QTest::keyClick(list->outlineView(), Qt::Key_F2);
    auto* editor = list->outlineView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("typed.txt"));
    editor->setText(QStringLiteral("edited.txt"));
    // Return commits the editor's text, and the rename that follows is awaited.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return exists(QStringLiteral("edited.txt")); }));
    EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{QStringLiteral("edited.txt")});
}

TEST_F(ListCommandsTest, AClickOnOneOfSeveralSelectedRowsSelectsItAloneAndOnTheOnlySelectedRowEditsIt) {
    file("first.txt");
    file("second.txt");
    file("third.txt");
    ListWindow* list = open(paths({"first.txt", "second.txt", "third.txt"}));
    QTreeView* outline = list->outlineView();
    const auto nameCell = [outline](int row) {
        // The rectangle is in viewport coordinates, which is why the clicks below go to the
        // viewport and not to the tree view itself.
        return outline->visualRect(outline->model()->index(row, ListWindowDataSource2::NameColumn)).center();
    };
    const auto editorOpen = [outline] {
        // An editor may still exist as a child after it was closed, so it has to be visible as
        // well.
        const auto* editor = outline->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    // A click that starts an edit may be held back until a double click is ruled out. Only after
    // that interval, plus 200 ms of margin, does a missing editor mean that none was started.
    const int settle = QApplication::doubleClickInterval() + 200;

    select(list, {0, 2});
    // The first click finds rows 0 and 2 selected and only narrows the selection to row 2. The
    // second click, on the same spot, finds that row selected alone and opens the editor.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, nameCell(2));
    letEventsRun(settle);
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(names(list->core()->currentState().selectedItems()), std::vector<QString>{QStringLiteral("third.txt")});

    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, nameCell(2));
    EXPECT_TRUE(waitFor(editorOpen));
}

TEST_F(ListCommandsTest, ARenameToTheSameNameIsDoneWithoutAMoveOrAnAlert) {
    file("same.txt");
    ListWindow* list = open(paths({"same.txt"}));
    // The target name exists, being the item itself, so a bare test for an existing target would
    // refuse it as it refuses taken.txt in the next test. An unchanged name has to be recognised
    // before that.
    list->core()->run(SimpleRename{path("same.txt"), QStringLiteral("same.txt")});
    letEventsRun(30);
    EXPECT_TRUE(noAlertShown());
    EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{QStringLiteral("same.txt")});
}

TEST_F(ListCommandsTest, ANameThatWouldLeaveItsFolderOrAnExistingTargetIsRefusedWithTheAlert) {
    file("item.txt");
    file("taken.txt");
    ListWindow* list = open(paths({"item.txt"}));
    // One name for each ground of refusal: empty, the parent folder, a slash that leads into
    // another folder, and a name already in use.
    for (const QString& name :
         {QStringLiteral(""), QStringLiteral(".."), QStringLiteral("sub/escape.txt"), QStringLiteral("taken.txt")}) {
        SCOPED_TRACE(name.toStdString());
        AlertAnswerer answerer(QStringLiteral("OK"));
        list->core()->run(SimpleRename{path("item.txt"), name});
        ASSERT_TRUE(answerer.waitUntilAnswered());
        EXPECT_EQ(answerer.seen().text, QStringLiteral("Name change failed"));
        EXPECT_EQ(answerer.seen().icon, QMessageBox::Warning);
        EXPECT_TRUE(exists(QStringLiteral("item.txt")));
    }
    EXPECT_EQ(QFile(QDir(folder).filePath(QStringLiteral("taken.txt"))).size(), 7);
}

TEST_F(ListCommandsTest, ANameThatIsNotTextIsNeverRewrittenWithReplacementCharacters) {
    const QByteArray oddPath = QFile::encodeName(folder) + "/caf\xe9";
    ::close(::open(oddPath.constData(), O_CREAT | O_WRONLY, 0644));
    // Built from bytes, because a path made from text could not hold the lone byte E9.
    const Path odd(FileSystems::defaultSystem(), FileUrl::fromPathBytes(oddPath));
    // As text the old name shows a replacement character where the odd byte is. A name typed on
    // from that text would put the replacement character on the disk in place of the byte, so it
    // is refused.
    EXPECT_FALSE(SimpleRename::isAcceptableName(odd, odd.url().lastComponent() + QStringLiteral(" copy")));
    EXPECT_TRUE(SimpleRename::isAcceptableName(odd, QStringLiteral("cafe")));
    // The rule looks at the old name too: plain is proper text, so a replacement character in its
    // new name was meant as such and is accepted.
    EXPECT_TRUE(SimpleRename::isAcceptableName(path("plain"), QStringLiteral("caf\u00e9 \ufffd")));
}

TEST_F(ListCommandsTest, CopyNamesPutsOneNamePerLineWithoutATrailingLineFeed) {
    file("one");
    file("two");
    file("three");
    ListWindow* list = open(paths({"one", "two", "three"}));
    // The rows are selected in the order 2, 0, 1, yet the clipboard holds them as 0, 1, 2: the
    // order of the list counts, not that of selecting.
    select(list, {2, 0, 1});
    list->core()->run(CopyNames{});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo\nthree"));
}

TEST_F(ListCommandsTest, RemovingWithoutTrashLeavesTheDiskAndTrashingRemovesExactlyTheRowsOfItemsThatWent) {
    const QByteArray root = QFile::encodeName(folder);
    // Directs the trash into the scratch folder's data directory while this object lives, so the
    // user's own trash is left alone.
    ScratchSessionTrash sessionTrash{root + "/data", {}};
    directory("locked");
    file("locked/stuck.txt");
    file("loose.txt");
    file("kept.txt");
    ListWindow* list = open(paths({"loose.txt", "locked/stuck.txt", "kept.txt"}));
    select(list, {2});
    // Row 2, kept.txt, leaves the list only. This leaves loose.txt as row 0 and stuck.txt as row 1
    // for the second half.
    list->removeItem();
    EXPECT_TRUE(exists(QStringLiteral("kept.txt")));
    EXPECT_EQ(list->core()->currentState().dataSource->rootCount(), 2);

    // The immutable flag stops even root from taking stuck.txt out of its folder, which permission
    // bits would not. Setting it needs privileges and a file system that knows the flag, hence the
    // skip.
    if (std::system(("chattr +i '" + root + "/locked' 2>/dev/null").constData()) != 0) {
        GTEST_SKIP() << "needs chattr on the scratch file system";
    }
    LogCapture log;
    AlertAnswerer answerer(QStringLiteral("OK"));
    select(list, {0, 1});
    list->moveSelectedToTrash();
    // The selection changes meanwhile: the rows removed are those of the items that went.
    select(list, {});
    // This and the next check are not fatal, so the flag is cleared even if no alert came. A
    // folder left immutable could not be deleted with the rest of the scratch folder.
    EXPECT_TRUE(answerer.waitUntilAnswered());
    EXPECT_EQ(std::system(("chattr -i '" + root + "/locked'").constData()), 0);
    ASSERT_TRUE(waitFor([&] { return list->core()->currentState().dataSource->rootCount() == 1; }));
    EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{QStringLiteral("stuck.txt")});
    EXPECT_FALSE(exists(QStringLiteral("loose.txt")));
    EXPECT_EQ(answerer.seen().text, QStringLiteral("Some items could not be moved to the Trash."));
    EXPECT_TRUE(log.contains(QStringLiteral("failed to recycle items.")));
}

TEST_F(ListCommandsTest, ClearingTypeCodesGoesOnPastAnItemThatCannotBeRead) {
    file("first");
    file("second");
    setCodes(QDir(folder).filePath(QStringLiteral("first")), "TEXT", "ttxt");
    setCodes(QDir(folder).filePath(QStringLiteral("second")), "APPL", "ttxt");
    // The item that does not exist stands between the two others, so a cleared code on the second
    // file shows that the loop went on after the failure.
    ListWindow* list = open(paths({"first", "gone", "second"}));
    select(list, {0, 1, 2});
    LogCapture log;
    list->clearTypeField();
    for (const char* name : {"first", "second"}) {
        const auto view = FileSystems::defaultSystem().finderAttributes(path(name));
        ASSERT_TRUE(view);
        // Only the type goes; the creator code set above must survive.
        EXPECT_FALSE(view->typeCode().has_value()) << name;
        EXPECT_EQ(view->creatorCode(), QStringLiteral("ttxt")) << name;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("failed to clear type code for ") + path("gone").description()));
}

TEST_F(ListCommandsTest, AddContentsAddsTheEntriesOfEachChosenFolderButNeverTheFolders) {
    directory("first");
    file("first/a");
    directory("empty");
    ListWindow* list = open({});
    list->addContents();
    OpenPanel* panel = shownOpenPanel();
    ASSERT_NE(panel, nullptr);
    // Two folders are chosen, of which the second has no entries and so adds nothing. The single
    // row expected is the file in the first, and neither folder may appear.
    chooseInPanel(panel, folder, {QStringLiteral("first"), QStringLiteral("empty")});
    ASSERT_TRUE(waitFor([&] { return list->core()->currentState().dataSource->rootCount() == 1; }));
    EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{QStringLiteral("a")});
}

TEST_F(ListCommandsTest, ChangingCaseOfAFolderWithItsEntriesRenamesEveryOneAndEachRowFindsItsItem) {
    directory("box/sub");
    file("box/inner.txt");
    file("box/sub/deep.txt");
    // The folder and items inside it are renamed in one run. Once box has become BOX, the path
    // box/inner.txt leads nowhere, so the command has to cope with paths that its own renames make
    // stale.
    ListWindow* list = open(paths({"box", "box/inner.txt", "box/sub/deep.txt"}));
    select(list, {0, 1, 2});
    std::optional<bool> successful;
    const auto detach = list->core()->attach([&successful](const Event& event, const ListWindowState&) {
        if (const auto* renamed = eventAs<ItemsRenamed>(event)) {
            successful = renamed->wasSuccessful;
        }
    });
    list->core()->run(ChangeCaseFormat{CaseFormat::upper});
    detach();
    EXPECT_EQ(successful, true);
    EXPECT_TRUE(exists(QStringLiteral("BOX/INNER.txt")));
    // The folder sub was not selected, so it keeps its case between two renamed names.
    EXPECT_TRUE(exists(QStringLiteral("BOX/sub/DEEP.txt")));
    const auto* source = list->core()->currentState().dataSource.get();
    ASSERT_EQ(source->rootCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Tests the path stored in the row, not just its name: a row left at box/INNER.txt would
        // show the right name and still point at nothing.
        EXPECT_TRUE(QFileInfo::exists(source->rootRow(row)->source().url().path())) << row;
    }
    EXPECT_EQ(rootNames(list->core()->currentState()),
              (std::vector<QString>{QStringLiteral("BOX"), QStringLiteral("INNER.txt"), QStringLiteral("DEEP.txt")}));
}

TEST_F(ListCommandsTest, TrashingAFolderWithItemsInsideItTakesThemAlongWithoutAnAlert) {
    const QByteArray root = QFile::encodeName(folder);
    ScratchSessionTrash sessionTrash{root + "/data", {}};
    directory("box");
    file("box/inner.txt");
    file("kept.txt");
    // The inner file is listed before its folder, so taking the selection in order would trash it
    // on its own first. It must travel inside the folder, as the check for
    // Trash/files/box/inner.txt shows.
    ListWindow* list = open(paths({"box/inner.txt", "box", "kept.txt"}));
    select(list, {0, 1});
    LogCapture log;
    list->moveSelectedToTrash();
    ASSERT_TRUE(waitFor([&] { return list->core()->currentState().dataSource->rootCount() == 1; }));
    letEventsRun(20);
    EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{QStringLiteral("kept.txt")});
    EXPECT_FALSE(exists(QStringLiteral("box")));
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(root + "/data/Trash/files/box/inner.txt")));
    EXPECT_TRUE(noAlertShown());
    EXPECT_FALSE(log.contains(QStringLiteral("failed to recycle items.")));
}

TEST_F(ListCommandsTest, MovingAFolderWithAnItemInsideItMovesTheFolderOnceAndBothRowsFollow) {
    directory("box");
    file("box/inner.txt");
    directory("target");
    // The second item lies inside the first. Moved on its own after the folder, it would no longer
    // be at its old path and would fail, which the log check for a missing file would reveal.
    ListWindow* list = open(paths({"box", "box/inner.txt"}));
    select(list, {0, 1});
    LogCapture log;
    list->moveSelectedItems();
    OpenPanel* panel = shownOpenPanel();
    ASSERT_NE(panel, nullptr);
    chooseInPanel(panel, folder, {QStringLiteral("target")});
    ASSERT_TRUE(waitFor([&] { return exists(QStringLiteral("target/box/inner.txt")); }));
    const auto* source = list->core()->currentState().dataSource.get();
    // The file may be at its new place before the rows are told, so the rows get a wait of their
    // own. Both must hold the new paths, although only the folder was moved.
    ASSERT_TRUE(waitFor([&] { return source->rootRow(1)->source() == path("target/box/inner.txt"); }));
    EXPECT_EQ(source->rootRow(0)->source(), path("target/box"));
    letEventsRun(20);
    EXPECT_TRUE(noAlertShown());
    EXPECT_FALSE(log.contains(QStringLiteral("No such file")));
}

TEST_F(ListCommandsTest, RenamesMadeInTheListAreAnnouncedSoAnotherListShowingTheItemFollows) {
    file("draft.txt");
    ListWindow* renaming = open(paths({"draft.txt"}));
    ListWindow* other = open(paths({"draft.txt"}));
    std::vector<PathRenames> announced;
    // Attached to the application-wide reactor, not to either window, to hear what is announced
    // beyond the list that made the change.
    const auto detach = delegate.reactor->attach([&announced](const Event& event, const GlobalState&) {
        if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
            announced.push_back(renamed->renames);
        }
    });
    renaming->core()->run(SimpleRename{path("draft.txt"), QStringLiteral("final.txt")});
    // The case change acts on the selection, unlike the rename before it, so the row must be
    // selected first.
    select(renaming, {0});
    renaming->core()->run(ChangeCaseFormat{CaseFormat::upper});
    letEventsRun(20);
    detach();
    ASSERT_EQ(announced.size(), 2U);
    EXPECT_EQ(announced[0], (PathRenames{{path("draft.txt"), path("final.txt")}}));
    // The second rename starts where the first ended: draft.txt, final.txt, FINAL.txt. The other
    // list can only follow the second step if it took the first, so its final name tests both.
    EXPECT_EQ(announced[1], (PathRenames{{path("final.txt"), path("FINAL.txt")}}));
    EXPECT_EQ(rootNames(other->core()->currentState()), std::vector<QString>{QStringLiteral("FINAL.txt")});
}

} // namespace
} // namespace tarrowin::testing
