/*
 * Runs the copy and move commands against real files in a scratch folder and checks the disk, the
 * log, the alerts and the events that reach the store. Each test selects paths in a
 * StateWithSelection, runs a command and answers the folder panel, mostly through runInto. The
 * file work may finish after that returns, so tests wait for a visible result, or settle before
 * checking that nothing happened. An AlertAnswerer has to exist before the command whose alert it
 * answers.
 */
#include "Shell/GlobalCommands.h"

#include "Helpers/AlertAnswerer.h"
#include "Helpers/LogCapture.h"
#include "Shell/CommandTestStates.h"
#include "Shell/FakeWindowServices.h"
#include "Shell/OpenPanels.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QFile>

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

using namespace testing;
using Paths = std::vector<Path>;

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look alike.
// That lets a waiting test poll a path before the copy has created it.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CopyMoveCommandsTest : public ::testing::Test {
protected:
    // Members are initialised in the order declared, so root has to stay above the two folders
    // built from it. GoogleTest makes a new fixture for each test, which therefore starts with its
    // own members.
    QString root = TestEnvironment::makeScratchFolder(QStringLiteral("copy-move"));
    QString source = root + QStringLiteral("/source");
    QString target = root + QStringLiteral("/target");
    LogCapture log;

    // The alerts are expected to show the application icon, so one is set before any command runs.
    void SetUp() override {
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        QApplication::setWindowIcon(QIcon(icon));
        QDir().mkpath(source);
        QDir().mkpath(target);
    }

    // Creates the file or replaces its contents and returns the path, so that calls can be nested
    // in pathTo. The parent folder must exist already, since opening a file does not create it.
    // The data is flushed when `out` is destroyed on return.
    QString file(const QString& path, const QByteArray& contents = "contents") const {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(contents);
        return path;
    }

    // Runs the command at a window's store with the items selected, choosing `folder` in the folder panel.
    std::shared_ptr<StateStore<StateWithSelection>> runInto(const GlobalCommands& command, const Paths& selection,
                                                            const QString& folder) {
        auto store = StateStore<StateWithSelection>::create(StateWithSelection{selection, {}, {}});
        store->run(command);
        // Running the command brings up the panel, so the choice comes second. An ASSERT could not
        // be used here, because it returns void and this function returns a value.
        EXPECT_TRUE(chooseFolderInPanel(folder));
        // The caller gets the store to look at the events it has received; the copy or move itself
        // may still be under way.
        return store;
    }
};

TEST_F(CopyMoveCommandsTest, CopyingOntoItselfAsksAndContinuingCopiesOnlyTheOthers) {
    // This file already lies in the target folder, so copying it there would put it onto itself;
    // only the second one can really be copied.
    const Path inTarget = pathTo(file(target + QStringLiteral("/already here")));
    const Path other = pathTo(file(source + QStringLiteral("/other"), "other"));
    AlertAnswerer answerer(QStringLiteral("Continue Copying"));

    runInto(GlobalCommands::copy(), {inTarget, other}, target);

    // The copied contents are the sign that the command has got past the alert, so the checks on
    // the alert come after this wait.
    ASSERT_TRUE(eventually([&] { return contentsOf(target + QStringLiteral("/other")) == "other"; }));
    EXPECT_TRUE(answerer.answered());
    EXPECT_TRUE(answerer.seen().hasOwnImage) << "the application icon";
    EXPECT_EQ(answerer.seen().text, QStringLiteral("At least one of the items copied would be copying over itself."));
    EXPECT_EQ(answerer.seen().informativeText,
              QStringLiteral("You can skip those items and continue copying the rest, or cancel copying all items."));
    EXPECT_EQ(answerer.seen().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Continue Copying")}));
    EXPECT_EQ(contentsOf(target + QStringLiteral("/other")), "other");
    EXPECT_EQ(contentsOf(inTarget.description()), "contents");
    // The log names both files, including the one skipped later. The two-argument arg() fills both
    // places in one pass, so a "%2" inside the first path would not be replaced.
    EXPECT_TRUE(log.contains(QStringLiteral("getting destination for copy operation. files=[%1, %2]")
                                 .arg(inTarget.description(), other.description())));
}

TEST_F(CopyMoveCommandsTest, CancellingTheWarningOrCopyingOnlyItemsAlreadyThereCopiesNothing) {
    const Path inTarget = pathTo(file(target + QStringLiteral("/here")));
    const Path other = pathTo(file(source + QStringLiteral("/other")));
    {
        // Cancelling drops the whole operation, including the other file, which could have been
        // copied. The block ends this answerer's life before the next one is created.
        AlertAnswerer answerer(QStringLiteral("Cancel"));
        runInto(GlobalCommands::copy(), {inTarget, other}, target);
        ASSERT_TRUE(answerer.waitUntilAnswered());
    }
    {
        // Here continuing skips the only item, which leaves nothing to copy.
        AlertAnswerer answerer(QStringLiteral("Continue Copying"));
        runInto(GlobalCommands::copy(), {inTarget}, target);
        ASSERT_TRUE(answerer.waitUntilAnswered());
    }
    // No event marks that nothing was copied, so pending work gets time to run before the folder
    // is listed. The listing includes hidden entries, so a leftover temporary file would show too.
    settle();
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("here")});
    EXPECT_FALSE(log.contains(QStringLiteral("failed")));
}

TEST_F(CopyMoveCommandsTest, CopyNeverReplacesAndNeverCopiesAFolderIntoItself) {
    const Path sameName = pathTo(file(source + QStringLiteral("/report"), "new"));
    file(target + QStringLiteral("/report"), "old");
    const QString folder = root + QStringLiteral("/folder");
    QDir().mkpath(folder + QStringLiteral("/inside"));
    const Path folderPath = pathTo(folder);

    runInto(GlobalCommands::copy(), {sameName}, target);
    // A refused copy changes nothing in the target, so the logged failure is what tells the test
    // that the attempt is over.
    ASSERT_TRUE(eventually(
        [&] { return log.contains(QStringLiteral("failed to copy file. source=") + sameName.description()); }));
    runInto(GlobalCommands::copy(), {folderPath}, folder + QStringLiteral("/inside"));
    ASSERT_TRUE(eventually([&] { return log.contains(QStringLiteral("failed to copy file. source=") + folder); }));

    EXPECT_EQ(contentsOf(target + QStringLiteral("/report")), "old");
    EXPECT_EQ(contentsOf(sameName.description()), "new");
    EXPECT_TRUE(log.contains(QStringLiteral(" destination=%1/report error=").arg(target))) << log.text().toStdString();
    // Looks two levels deep: this path could only appear if the copy had gone on into the folder
    // it was itself creating.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/inside/folder/inside/folder")));
}

TEST_F(CopyMoveCommandsTest, MovingReportsWhatMovedAndLogsWhatCouldNot) {
    const Path one = pathTo(file(source + QStringLiteral("/one")));
    const Path two = pathTo(file(source + QStringLiteral("/two")));
    const Path blocked = pathTo(file(source + QStringLiteral("/blocked"), "mine"));
    file(target + QStringLiteral("/blocked"), "theirs");

    // The blocked item stands between the other two, so the test also shows that a failure does
    // not stop the items after it.
    const auto store = runInto(GlobalCommands::move(), {one, blocked, two}, target);

    // The state adds to `moved` when it hears ItemsMoved, so a non-empty list means the command
    // has reported.
    ASSERT_TRUE(eventually([&] { return !store->currentState().moved.empty(); }));
    const PathRenames moved = store->currentState().moved.front();
    // The report maps old paths to new ones and leaves out the blocked item: three were selected,
    // two are listed.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved.at(one).description(), target + QStringLiteral("/one"));
    EXPECT_EQ(moved.at(two).description(), target + QStringLiteral("/two"));
    EXPECT_EQ(contentsOf(target + QStringLiteral("/blocked")), "theirs");
    EXPECT_EQ(contentsOf(blocked.description()), "mine");
    EXPECT_EQ(log.text().count(QStringLiteral("failed to move file. source=") + blocked.description()), 1);
}

TEST_F(CopyMoveCommandsTest, NothingToMoveIsToldWithTheFoldersName) {
    const Path inTarget = pathTo(file(target + QStringLiteral("/here")));
    // An item already in the target and an empty selection must end in the same alert. The name in
    // its text is the last part of the target path.
    for (const Paths& selection : {Paths{inTarget}, Paths{}}) {
        AlertAnswerer answerer(QStringLiteral("OK"));
        const auto store = runInto(GlobalCommands::move(), selection, target);
        ASSERT_TRUE(answerer.waitUntilAnswered());
        EXPECT_EQ(answerer.seen().text, QStringLiteral("No items needed to be moved to \"target\""));
        EXPECT_TRUE(answerer.seen().hasOwnImage) << "the application icon";
        // Gives a wrongly sent event time to arrive before the list is checked for being empty.
        settle();
        EXPECT_TRUE(store->currentState().moved.empty());
    }
    EXPECT_TRUE(QFile::exists(inTarget.description()));
}

TEST_F(CopyMoveCommandsTest, ACancelledFolderPanelEndsEitherCommand) {
    const Path one = pathTo(file(source + QStringLiteral("/one")));
    for (const auto& command : {GlobalCommands::copy(), GlobalCommands::move()}) {
        // runInto would choose a folder, so the command is run by hand here and the panel rejected
        // instead.
        const auto store = StateStore<StateWithSelection>::create(StateWithSelection{{one}, {}, {}});
        store->run(command);
        OpenPanel* panel = shownOpenPanel();
        ASSERT_NE(panel, nullptr);
        panel->reject();
        settle();
        EXPECT_TRUE(store->currentState().moved.empty());
    }
    EXPECT_TRUE(QFile::exists(one.description()));
    EXPECT_TRUE(QDir(target).isEmpty());
}

} // namespace
} // namespace tarrowin
