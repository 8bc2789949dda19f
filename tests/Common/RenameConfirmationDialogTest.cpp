/*
 * Runs the confirmation dialog as a sheet over real files and checks what it shows, what it
 * renames on disk and what it reports. The fixture's begin() opens the dialog with a strategy,
 * waits until the new names are computed, and leaves the response codes and the renames in codes
 * and results when the dialog ends. The tests press the buttons by object name, then compare the
 * folder's content with the reported renames. The last test opens its dialog by hand, because its
 * strategy holds the names back until the test releases them.
 */
#include "Common/RenameConfirmationDialog.h"

#include "Helpers/AlertAnswerer.h"
#include "Helpers/LogCapture.h"
#include "RenameFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <optional>
#include <semaphore>

namespace tarrowin::testing {
namespace {

// Puts "new-" in front of every name; a name holding "bad" has no new name.
std::shared_ptr<const RenamingStrategy> prefixing(const QString& prefix = QStringLiteral("new-")) {
    // The prefix is captured by value because the strategy is used after this function has
    // returned: a.txt becomes new-a.txt, while bad one.txt fails with the reason the tests look
    // for.
    return std::make_shared<FunctionStrategy>([prefix](const QString& name) {
        if (name.contains(QStringLiteral("bad"))) {
            return RenamingResult::failure(QStringLiteral("no rule for this name"));
        }
        return RenamingResult::success(prefix + name);
    });
}

// Puts "new-" in front of every name, one name for each permit it is given.
class GatedStrategy : public RenamingStrategy {
public:
    // Blocks the computing thread until the test releases a permit. The count rises after the
    // permit is taken, so applied is the number of names let through, not the number asked for.
    RenamingResult apply(const QString& name) const override {
        permits.acquire();
        ++applied;
        return RenamingResult::success(QStringLiteral("new-") + name);
    }

    // Mutable because apply() is const yet takes a permit; it starts at zero, so the first name
    // waits too.
    mutable std::counting_semaphore<> permits{0};
    // Atomic because the computing thread raises it while the test's thread reads it.
    mutable std::atomic<int> applied = 0;
};

class RenameConfirmationDialogTest : public RenameFixture {
protected:
    // Opens the sheet and returns when the names are ready. With no items it returns without
    // waiting, so that a test can still see the dialog open before it ends by itself.
    RenameConfirmationDialog* begin(std::vector<Path> items,
                                    std::shared_ptr<const RenamingStrategy> strategy = prefixing()) {
        // Asked before the items are moved into the dialog, after which the vector tells nothing.
        const bool offersItems = !items.empty();
        dialog = new RenameConfirmationDialog(std::move(items), std::move(strategy));
        dialog->beginSheet(&parent, [this](int code) {
            codes.push_back(code);
            // Copied now, since the store drops the ended dialog and the tests read the renames
            // afterwards.
            results = dialog->results();
        });
        // The names are computed in the background before the first item is offered.
        if (offersItems) {
            // The pointer is tested first because the dialog may be deleted while events run.
            EXPECT_TRUE(waitFor([&] { return !dialog || ended() || !dialog->isComputing(); }));
        }
        return dialog;
    }
    // Finds a control by object name and class; one of another class counts as missing, and the
    // failure names it.
    template <class Widget = QWidget> Widget* control(const char* name) {
        auto* found = dialog->dialog()->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* button) { control<QPushButton>(button)->click(); }
    int progress() { return control<QProgressBar>("progressBar")->value(); }
    QString shownName() { return control<QLineEdit>("currentNameLabel")->text(); }
    QString shownNewName() { return control<QLineEdit>("newNameField")->text(); }
    bool ended() const { return !codes.empty(); }

    // Turns null by itself when the dialog is deleted, which tests use to see that the store let
    // it go.
    QPointer<RenameConfirmationDialog> dialog;
    // A list and not one value, so that a dialog ending twice would show.
    std::vector<int> codes;
    PathRenames results;
};

TEST_F(RenameConfirmationDialogTest, StepsThroughTheItemsWithTheirProgressAndEndsAfterTheLast) {
    // Four items make each step worth 25 percent, and a skip counts as much as a rename.
    const auto items = files({"a.txt", "b.txt", "c.txt", "d.txt"});
    begin(items);
    EXPECT_TRUE(dialog->dialog()->isVisible());
    EXPECT_EQ(dialog->dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->dialog()->parentWidget(), &parent);
    EXPECT_TRUE(isOpen(dialog));

    EXPECT_EQ(progress(), 0);
    EXPECT_EQ(shownName(), QStringLiteral("a.txt"));
    EXPECT_EQ(shownNewName(), QStringLiteral("new-a.txt"));
    click("renameButton");
    EXPECT_EQ(progress(), 25);
    EXPECT_EQ(shownName(), QStringLiteral("b.txt"));
    click("skipButton");
    EXPECT_EQ(progress(), 50);
    click("renameButton");
    EXPECT_EQ(progress(), 75);
    EXPECT_EQ(shownName(), QStringLiteral("d.txt"));
    EXPECT_FALSE(ended());
    click("skipButton");

    ASSERT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse});
    EXPECT_EQ(results, (PathRenames{{items[0], pathOf("new-a.txt")}, {items[2], pathOf("new-c.txt")}}));
    EXPECT_EQ(namesOnDisk(), (QStringList{"b.txt", "d.txt", "new-a.txt", "new-c.txt"}));
    EXPECT_EQ(contentOf(QStringLiteral("new-c.txt")), QByteArray("c.txt"));
    EXPECT_TRUE(waitFor([&] { return !dialog; })) << "the store lets the ended dialog go";
}

TEST_F(RenameConfirmationDialogTest, AnExistingNameStopsOnlyThatItemAndRenameRemainingTriesItAgain) {
    LogCapture log;
    const auto items = files({"one.txt", "two.txt", "three.txt"});
    // Occupies the name that two.txt is to get, so only the second rename fails.
    file(QStringLiteral("new-two.txt"), "already here");
    begin(items);
    click("renameButton");

    AlertAnswerer answerer(QStringLiteral("OK"));
    click("renameButton");
    ASSERT_TRUE(answerer.waitUntilAnswered());
    EXPECT_EQ(answerer.seen().text, QStringLiteral("Unable to rename file"));
    EXPECT_TRUE(
        answerer.seen().informativeText.startsWith(QStringLiteral("“two.txt” could not be renamed to “new-two.txt”: ")))
        << answerer.seen().informativeText.toStdString();
    EXPECT_GT(answerer.seen().informativeText.size(), 44) << "the reason follows";
    EXPECT_EQ(answerer.seen().icon, QMessageBox::Warning);
    EXPECT_EQ(answerer.seen().buttons, QStringList{"OK"});
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to move item: ") + items[1].description() +
                             QStringLiteral(" to new location. error=")));
    // After the failure the dialog stays on the second item, index 1 counted from zero, with its
    // rename button off.
    EXPECT_FALSE(control<QPushButton>("renameButton")->isEnabled());
    EXPECT_EQ(dialog->index(), 1);
    EXPECT_EQ(shownName(), QStringLiteral("two.txt"));
    EXPECT_EQ(contentOf(QStringLiteral("new-two.txt")), QByteArray("already here"));
    EXPECT_FALSE(ended());

    // With the name free again, renaming the rest starts at two.txt itself and not after it, so
    // all three items end up renamed.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("new-two.txt"))));
    click("renameRemainingButton");
    ASSERT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse});
    EXPECT_EQ(results.size(), 3U);
    EXPECT_EQ(results.at(items[1]), pathOf("new-two.txt"));
    EXPECT_EQ(namesOnDisk(), (QStringList{"new-one.txt", "new-three.txt", "new-two.txt"}));
}

TEST_F(RenameConfirmationDialogTest, TwoItemsGivenOneNameNeverOverwriteEachOther) {
    LogCapture log;
    const auto items = files({"a.txt", "b.txt", "c.txt"});
    // Gives a.txt and b.txt the same name, so the second must fail. c.txt becomes C.txt, which
    // differs only in case and must not count as taken, even where the file system ignores case.
    const auto same = std::make_shared<FunctionStrategy>([](const QString& name) {
        return RenamingResult::success(name == QStringLiteral("c.txt") ? QStringLiteral("C.txt")
                                                                       : QStringLiteral("same.txt"));
    });
    begin(items, same);
    click("renameRemainingButton");

    ASSERT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse});
    EXPECT_EQ(results, (PathRenames{{items[0], pathOf("same.txt")}, {items[2], pathOf("C.txt")}}));
    EXPECT_EQ(namesOnDisk(), (QStringList{"C.txt", "b.txt", "same.txt"}));
    EXPECT_EQ(contentOf(QStringLiteral("same.txt")), QByteArray("a.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to rename item during batch rename. item=") +
                             items[1].description() + QStringLiteral(" error=")));
}

TEST_F(RenameConfirmationDialogTest, ANameWithoutNewNameCannotBeRenamedButCanBeSkippedOrPassed) {
    LogCapture log;
    const auto items = files({"bad one.txt", "good.txt", "bad two.txt"});
    begin(items);
    EXPECT_EQ(shownNewName(), QStringLiteral("Unable to calculate new name"));
    EXPECT_FALSE(control<QPushButton>("renameButton")->isEnabled());
    click("skipButton");
    EXPECT_EQ(shownNewName(), QStringLiteral("new-good.txt"));
    EXPECT_TRUE(control<QPushButton>("renameButton")->isEnabled());

    // Of the items still ahead, bad two.txt has no new name; it is logged and passed over, and the
    // dialog still ends with the OK response.
    click("renameRemainingButton");
    ASSERT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse});
    EXPECT_EQ(results, (PathRenames{{items[1], pathOf("new-good.txt")}}));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to rename item during batch rename. item=") +
                             items[2].description() + QStringLiteral(" error=no rule for this name")));
    EXPECT_FALSE(log.contains(items[0].description())) << "the skipped item is not tried again";
}

TEST_F(RenameConfirmationDialogTest, AbortAndEscapeKeepTheRenamesMadeSoFar) {
    const auto items = files({"a.txt", "b.txt", "c.txt"});
    begin(items);
    click("renameButton");
    click("renameButton");
    click("abortButton");
    ASSERT_EQ(codes, std::vector<int>{RenameConfirmationDialog::abortResponse});
    EXPECT_EQ(results.size(), 2U);
    EXPECT_EQ(namesOnDisk(), (QStringList{"c.txt", "new-a.txt", "new-b.txt"}));

    // A code left from the first dialog would make ended() true and cut short the wait in begin().
    codes.clear();
    begin({pathOf("c.txt")});
    QTest::keyClick(dialog->dialog(), Qt::Key_Escape);
    EXPECT_EQ(codes, std::vector<int>{RenameConfirmationDialog::abortResponse});
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(dialog->dialog()->isVisible());
}

TEST_F(RenameConfirmationDialogTest, AnEmptyListEndsAtOnceAndIsAnnouncedOpenedAndClosed) {
    begin({});
    // The end comes only once events run, so the dialog is announced as open before it is
    // announced as closed.
    EXPECT_TRUE(isOpen(dialog));
    ASSERT_TRUE(waitFor([&] { return ended(); }));
    EXPECT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse});
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(waitFor([&] { return !dialog; }));
}

TEST_F(RenameConfirmationDialogTest, ARenamedFolderIsNamedAsEveryOtherPathToAFolderIs) {
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("photos")));
    const Path photos(FileSystems::defaultSystem(), FileUrl::fromPath(QDir(folder).filePath(QStringLiteral("photos"))));
    ASSERT_TRUE(photos.url().hasDirectoryPath());
    begin({photos});
    click("renameButton");
    ASSERT_EQ(results.size(), 1U);
    const Path renamed = results.at(photos);
    // The URL keeps its folder form under the new name and matches the path the fixture makes for
    // that folder.
    EXPECT_TRUE(renamed.url().hasDirectoryPath());
    EXPECT_EQ(renamed, pathOf("new-photos"));
    EXPECT_EQ(namesOnDisk(), QStringList{"new-photos"});
}

TEST_F(RenameConfirmationDialogTest, ANameLeftAsItIsMovesNothing) {
    const auto items = files({"keep.txt", "move.txt"});
    // keep.txt gets its own name back: that is neither a clash with itself nor a rename, so it has
    // no entry in the results.
    begin(items, std::make_shared<FunctionStrategy>([](const QString& name) {
              return RenamingResult::success(name == QStringLiteral("keep.txt") ? name : QStringLiteral("moved.txt"));
          }));
    click("renameButton");
    click("renameButton");
    ASSERT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse});
    EXPECT_EQ(results, (PathRenames{{items[1], pathOf("moved.txt")}}));
    EXPECT_EQ(namesOnDisk(), (QStringList{"keep.txt", "moved.txt"}));
}

TEST_F(RenameConfirmationDialogTest, RenameRemainingSaysHowManyFailedAndWhyTheFirstFailed) {
    // Names in taken exist before the dialog opens and block the renames to them; left is the
    // folder's whole content afterwards.
    struct Case {
        const char* what;
        QStringList taken;
        QString text;
        QString firstFailure;
        QStringList left;
    };
    const std::vector<Case> cases{
        {"one failure",
         {"new-b.txt"},
         "Unable to rename file",
         "“b.txt” could not be renamed to “new-b.txt”: ",
         {"b.txt", "bad.txt", "new-a.txt", "new-b.txt", "new-c.txt"}},
        {"two failures",
         {"new-a.txt", "new-c.txt"},
         "Unable to rename 2 items",
         "“a.txt” could not be renamed to “new-a.txt”: ",
         {"a.txt", "bad.txt", "c.txt", "new-a.txt", "new-b.txt", "new-c.txt"}},
    };
    for (const Case& each : cases) {
        // Files renamed in the case before would otherwise block or add to this one.
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile::remove(QDir(folder).filePath(name));
        }
        for (const QString& name : each.taken) {
            file(name, "already here");
        }
        codes.clear();
        begin(files({"a.txt", "b.txt", "c.txt"}));
        AlertAnswerer answerer(QStringLiteral("OK"));
        click("renameRemainingButton");
        EXPECT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse}) << each.what;
        ASSERT_TRUE(answerer.waitUntilAnswered()) << each.what;
        // With new-a.txt and new-c.txt taken, the alert counts 2 items and explains the first,
        // a.txt; b.txt is still renamed.
        EXPECT_EQ(answerer.seen().text, each.text) << each.what;
        EXPECT_TRUE(answerer.seen().informativeText.startsWith(each.firstFailure))
            << each.what << ": " << answerer.seen().informativeText.toStdString();
        // Made after the renames so that it takes no part in them; the check after the loop needs
        // it.
        file(QStringLiteral("bad.txt"));
        EXPECT_EQ(namesOnDisk(), each.left) << each.what;
    }

    // An item the rule gives no name is a failure with the rule's reason.
    codes.clear();
    begin({pathOf("bad.txt")});
    AlertAnswerer answerer(QStringLiteral("OK"));
    click("renameRemainingButton");
    ASSERT_TRUE(answerer.waitUntilAnswered());
    EXPECT_EQ(answerer.seen().text, QStringLiteral("Unable to rename file"));
    EXPECT_EQ(answerer.seen().informativeText, QStringLiteral("“bad.txt” has no new name: no rule for this name"));
}

TEST_F(RenameConfirmationDialogTest, EntriesAreRenamedBeforeTheirFoldersAndEachEndsUnderItsFoldersNewName) {
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("photos/trip")));
    file(QStringLiteral("photos/a.txt"));
    file(QStringLiteral("photos/trip/b.txt"));
    // The folders are listed before what they hold, so the order the dialog takes cannot simply be
    // the given one.
    const std::vector<Path> items{pathOf("photos"), pathOf("photos/a.txt"), pathOf("photos/trip"),
                                  pathOf("photos/trip/b.txt"), file(QStringLiteral("c.txt"))};
    begin(items);
    EXPECT_EQ(shownName(), QStringLiteral("b.txt"));
    click("renameButton");
    EXPECT_EQ(shownName(), QStringLiteral("a.txt"));
    click("renameRemainingButton");

    ASSERT_EQ(codes, std::vector<int>{RenameConfirmationDialog::okResponse});
    EXPECT_EQ(namesOnDisk(), (QStringList{"new-c.txt", "new-photos"}));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("new-photos/new-trip/new-b.txt"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("new-photos/new-a.txt"))));
    // What windows follow: every old path to the path the item has now.
    EXPECT_EQ(results, (PathRenames{{items[0], pathOf("new-photos")},
                                    {items[1], pathOf("new-photos/new-a.txt")},
                                    {items[2], pathOf("new-photos/new-trip")},
                                    {items[3], pathOf("new-photos/new-trip/new-b.txt")},
                                    {items[4], pathOf("new-c.txt")}}));
    EXPECT_TRUE(results.at(items[2]).url().hasDirectoryPath());
}

TEST_F(RenameConfirmationDialogTest, TheNamesAreComputedOffTheGuiThreadWhileTheProgressMovesAndAbortAnswers) {
    const auto items = files({"a.txt", "b.txt", "c.txt", "d.txt"});
    const auto gated = std::make_shared<GatedStrategy>();
    // Opened without begin(), whose wait for the computing to end would hold back the permits
    // released below.
    dialog = new RenameConfirmationDialog(items, gated);
    dialog->beginSheet(&parent, [this](int code) { codes.push_back(code); });

    // Every name is held back, and still the GUI thread runs.
    EXPECT_TRUE(dialog->dialog()->isVisible());
    EXPECT_TRUE(dialog->isComputing());
    EXPECT_EQ(progress(), 0);
    for (const char* button : {"renameButton", "skipButton", "renameRemainingButton"}) {
        EXPECT_FALSE(control<QPushButton>(button)->isEnabled()) << button;
    }
    EXPECT_TRUE(control<QPushButton>("abortButton")->isEnabled());
    gated->permits.release();
    EXPECT_TRUE(waitFor([&] { return progress() == 25; }));
    gated->permits.release();
    EXPECT_TRUE(waitFor([&] { return progress() == 50; }));
    EXPECT_TRUE(dialog->isComputing());

    // Abort answers while the third name is still being computed, and the work stops after it.
    click("abortButton");
    EXPECT_EQ(codes, std::vector<int>{RenameConfirmationDialog::abortResponse});
    // One permit frees the third name, already waiting; the other would let the fourth through if
    // the work had not stopped, so applied must stay at 3.
    gated->permits.release(2);
    EXPECT_TRUE(waitFor([&] { return gated->applied == 3; }));
    letEventsRun(50);
    EXPECT_EQ(gated->applied, 3);
    EXPECT_EQ(codes.size(), 1U);
    EXPECT_EQ(namesOnDisk(), (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));
}

} // namespace
} // namespace tarrowin::testing
