/*
 * Operates the panels that Dialogs opens without a user and checks what the callbacks receive. A
 * test opens a panel, fetches it with shownOpenPanel, then rejects it or picks items, and waits
 * for Answer to count the call. Some callbacks run on a background thread and others on the main
 * one, so Answer also notes where it was called. The fixture provides two visible files, a hidden
 * one and two folders.
 */
#include "Utilities/Dialogs.h"
#include "Utilities/FileSystems.h"
#include "Utilities/OpenPanel.h"
#include "Helpers/OpenPanelChoices.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace tarrowin;
using tarrowin::testing::chooseInPanel;
using tarrowin::testing::letEventsRun;
using tarrowin::testing::shownOpenPanel;
using tarrowin::testing::waitFor;

namespace {

// What a callback heard, from whichever thread it ran on.
struct Answer {
    std::mutex mutex;
    std::vector<Path> paths;
    std::atomic<int> calls{0};
    std::atomic<bool> onMainThread{false};

    void record(const std::vector<Path>& heard) {
        const std::lock_guard lock(mutex);
        paths = heard;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // Counted last, so a test that sees the count reach 1 also finds the paths and the thread
        // flag filled in.
        ++calls;
    }
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = tarrowin::testing::TestEnvironment::makeScratchFolder(QStringLiteral("open-panel"));
        for (const char* name : {"one.txt", "two.txt", ".hidden"}) {
            QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Folder")));
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Other")));
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave its panel open, and the next test would
        // start with it.
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<OpenPanel*>(widget)) {
                widget->close();
            }
        }
        // Carries out deletions requested with deleteLater now, instead of leaving them to a later
        // run of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString at(const char* name) const { return QDir(folder).filePath(QString::fromLatin1(name)); }

    QString folder;
};

} // namespace

TEST_F(DialogsTest, CancellingAnyPanelCallsNothing) {
    Answer answer;
    Dialogs::chooseFile(true, [&answer](const Path& path) { answer.record({path}); });
    ASSERT_NE(shownOpenPanel(), nullptr);
    shownOpenPanel()->reject();
    Dialogs::chooseFiles(true, true, [&answer](const std::vector<Path>& paths) { answer.record(paths); });
    ASSERT_NE(shownOpenPanel(), nullptr);
    shownOpenPanel()->reject();
    Dialogs::chooseDirectory([&answer](const Path& path) { answer.record({path}); });
    ASSERT_NE(shownOpenPanel(), nullptr);
    shownOpenPanel()->reject();
    // A callback could arrive after the panel has closed, so a count of zero means something only
    // after the events have had time to run.
    letEventsRun(100);
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(DialogsTest, SeveralItemsArriveTogetherInThePanelsOrderOnABackgroundThread) {
    Answer answer;
    Dialogs::chooseFiles(true, true, [&answer](const std::vector<Path>& paths) { answer.record(paths); });
    auto* panel = shownOpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->filter().testFlag(QDir::Hidden)) << "hidden items are shown";
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    // The order is neither alphabetical nor folders first, so any sorting on the way to the
    // callback would show.
    chooseInPanel(panel, folder, {QStringLiteral("two.txt"), QStringLiteral(".hidden"), QStringLiteral("Folder")});

    ASSERT_TRUE(waitFor([&answer] { return answer.calls == 1; }));
    EXPECT_FALSE(answer.onMainThread);
    ASSERT_EQ(answer.paths.size(), 3u);
    EXPECT_EQ(answer.paths[0].url().path(), at("two.txt"));
    EXPECT_EQ(answer.paths[1].url().path(), at(".hidden"));
    // The expected bytes have no slash at the end although the item is a folder.
    EXPECT_EQ(answer.paths[2].url().pathBytes(), QFile::encodeName(at("Folder")));
    for (const auto& path : answer.paths) {
        EXPECT_EQ(&path.fileSystem(), &FileSystems::defaultSystem());
    }
}

TEST_F(DialogsTest, TheFolderPanelsOfferOnlyFolders) {
    Answer several;
    // With false as the second flag the panel takes folders alone, where true in the test above
    // let files through as well.
    Dialogs::chooseFiles(true, false, [&several](const std::vector<Path>& paths) { several.record(paths); });
    auto* panel = shownOpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    // The Directory mode alone would still display files, so the option is checked too.
    EXPECT_TRUE(panel->testOption(QFileDialog::ShowDirsOnly));
    chooseInPanel(panel, folder, {QStringLiteral("Folder"), QStringLiteral("Other")});
    ASSERT_TRUE(waitFor([&several] { return several.calls == 1; }));
    ASSERT_EQ(several.paths.size(), 2u);
    EXPECT_EQ(several.paths[1].url().pathBytes(), QFile::encodeName(at("Other")));

    Answer one;
    Dialogs::chooseDirectory([&one](const Path& path) { one.record({path}); });
    panel = shownOpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    chooseInPanel(panel, folder, {QStringLiteral("Folder")});
    ASSERT_TRUE(waitFor([&one] { return one.calls == 1; }));
    // The single folder arrives on a background thread, unlike the single item from chooseFile in
    // the next test.
    EXPECT_FALSE(one.onMainThread);
    ASSERT_EQ(one.paths.size(), 1u);
    EXPECT_TRUE(one.paths[0].url().hasDirectoryPath());
}

TEST_F(DialogsTest, OneFileOrFolderArrivesOnTheMainThread) {
    for (const char* name : {"one.txt", "Folder"}) {
        // A new Answer for each round starts the count at zero again.
        Answer answer;
        Dialogs::chooseFile(true, [&answer](const Path& path) { answer.record({path}); });
        auto* panel = shownOpenPanel();
        ASSERT_NE(panel, nullptr);
        chooseInPanel(panel, folder, {QString::fromLatin1(name)});
        ASSERT_TRUE(waitFor([&answer] { return answer.calls == 1; })) << name;
        EXPECT_TRUE(answer.onMainThread);
        ASSERT_EQ(answer.paths.size(), 1u);
        EXPECT_EQ(answer.paths[0].url().pathBytes(), QFile::encodeName(at(name)));
    }
}
