/*
 * Drives the real session bus with a fake file manager that logs the calls it receives, and checks
 * what reveal, information, quit and restart do to it. Paths enter as raw bytes or script text and
 * are compared at the far end as percent-encoded file URLs. OpenedUrls records what goes to the
 * desktop instead, which is how the fallback without a file manager is seen. The fake's log and
 * its refusal to start outlast a single call, so tests launch first, then clear the log or set the
 * refusal. The last test needs no bus and checks which process ids may be signalled.
 */
#include "Platform/AppleScript.h"
#include "Platform/FileManagerBus.h"
#include "Platform/Workspace.h"

#include "Helpers/FakeFileManagerLog.h"
#include "Helpers/OpenedUrls.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tarrowin {
namespace {

using testing::FakeFileManagerLog;
using testing::OpenedUrls;

// Asks the bus who owns the name, and so sees the file manager whoever started it.
bool fileManagerRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(FileManagerBus::serviceName()).value();
}

uint fileManagerPid() {
    return QDBusConnection::sessionBus().interface()->servicePid(FileManagerBus::serviceName()).value();
}

// Gone, or a zombie its parent (the bus) has not reaped yet.
bool hasEnded(uint pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray fields = stat.readAll();
    // The second field is the program name in brackets, which may itself hold spaces or brackets.
    // Searching for the last ')' avoids that: in "12 (a) b) Z 1" it finds the one after b, and two
    // characters further on stands the state, Z for a zombie.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// Returns the error of the run, or nullopt on success. A source that does not compile fails the
// test and also returns a text, so callers comparing with nullopt fail as well instead of
// dereferencing null.
std::optional<QString> run(const QString& source) {
    const auto script = AppleScript::compile(source);
    EXPECT_NE(script, nullptr) << source.toStdString();
    return script ? script->execute().error : QStringLiteral("not compiled");
}

class FileManagerOnSessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_FAKE_FILE_MANAGER();
        FakeFileManagerLog::refuseToStart(false);
        FakeFileManagerLog::clear();
    }
    // Runs even after a failed ASSERT, so a refusal set by one test does not carry over to the
    // next.
    void TearDown() override { FakeFileManagerLog::refuseToStart(false); }
};

TEST_F(FileManagerOnSessionBusTest, RevealShowsTheItemsInTheFileManager) {
    OpenedUrls opened;
    Workspace::activateFileViewerSelecting({"/tmp/a b", "/tmp/caf\xc3\xa9"});
    // Both items travel in a single call. The space becomes %20 and the two UTF-8 bytes of the
    // accented letter become %C3%A9.
    EXPECT_EQ(FakeFileManagerLog::calls(),
              QStringList{QStringLiteral("ShowItems file:///tmp/a%20b file:///tmp/caf%C3%A9")});
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(FileManagerOnSessionBusTest, APathHoldingANulNeverReachesTheFileManager) {
    ASSERT_EQ(FileManagerBus::launch(), std::nullopt);
    // Cleared after the launch so that the empty log checked at the end speaks just for the two
    // refused calls.
    FakeFileManagerLog::clear();
    // The 18 bytes are 6 for "/tmp/a", the NUL, and 11 for the rest. Without the explicit length
    // the array would stop at "/tmp/a" and test nothing.
    const QByteArray forged("/tmp/a\0/etc/passwd", 18);
    // One bad path refuses the whole call, so the harmless /tmp/b is not shown either.
    EXPECT_TRUE(FileManagerBus::showItems({"/tmp/b", forged}).has_value());
    EXPECT_TRUE(FileManagerBus::showItemProperties({forged}).has_value());
    EXPECT_TRUE(FakeFileManagerLog::calls().isEmpty()) << FakeFileManagerLog::calls().join(u' ').toStdString();
}

TEST_F(FileManagerOnSessionBusTest, ANameThatIsNotUtf8ReachesTheFileManagerAndTheDesktopAsItsOwnBytes) {
    OpenedUrls opened;
    Workspace::activateFileViewerSelecting({"/tmp/caf\xe9"});
    ASSERT_TRUE(Workspace::openFile("/tmp/caf\xe9"));
    // Decoding turns the lone byte E9 into a replacement character, so the script text no longer
    // knows the real name. useItemPathBytes hands the bytes back, provided that they decode to the
    // path in the script.
    const auto script = AppleScript::compile(
        QStringLiteral("tell application \"Finder\" to open information window of file (POSIX file \"%1\")")
            .arg(QString::fromUtf8("/tmp/caf\xe9")));
    ASSERT_NE(script, nullptr);
    // Bytes that do not show as the script's path are not taken.
    EXPECT_FALSE(script->useItemPathBytes("/tmp/other"));
    ASSERT_TRUE(script->useItemPathBytes("/tmp/caf\xe9"));
    EXPECT_EQ(script->execute().error, std::nullopt);

    EXPECT_EQ(FakeFileManagerLog::calls(), (QStringList{QStringLiteral("ShowItems file:///tmp/caf%E9"),
                                                        QStringLiteral("ShowItemProperties file:///tmp/caf%E9")}));
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first().toEncoded(), "file:///tmp/caf%E9");
}

TEST_F(FileManagerOnSessionBusTest, WithoutAFileManagerRevealOpensTheItemsFolders) {
    // Succeeds as well when nothing is running. It has to go along with the refusal below, since a
    // running instance would simply answer the call.
    ASSERT_EQ(FileManagerBus::quit(), std::nullopt);
    FakeFileManagerLog::refuseToStart(true);
    OpenedUrls opened;

    Workspace::activateFileViewerSelecting({"/tmp/folder/one", "/tmp/folder/two", "/tmp/other"});

    EXPECT_TRUE(FakeFileManagerLog::calls().isEmpty());
    // The two items in /tmp/folder open it once, and the folders follow the order in which the
    // items first name them.
    EXPECT_EQ(opened.urls,
              (QList<QUrl>{QUrl(QStringLiteral("file:///tmp/folder")), QUrl(QStringLiteral("file:///tmp"))}));
}

TEST_F(FileManagerOnSessionBusTest, TheInformationScriptOpensTheItemsProperties) {
    EXPECT_EQ(run(QStringLiteral("tell application \"Finder\" to open information window of file "
                                 "(POSIX file \"/tmp/a \\\"b\\\" c\\\\d\")")),
              std::nullopt);
    // Two encodings follow each other: the script escapes are undone first, then the quotes become
    // %22 and the single backslash %5C.
    EXPECT_EQ(FakeFileManagerLog::calls(),
              QStringList{QStringLiteral("ShowItemProperties file:///tmp/a%20%22b%22%20c%5Cd")});
}

TEST_F(FileManagerOnSessionBusTest, RestartingEndsTheOwnerAndStartsItAgain) {
    ASSERT_EQ(FileManagerBus::launch(), std::nullopt);
    const uint before = fileManagerPid();
    ASSERT_NE(before, 0u);

    EXPECT_EQ(run(QStringLiteral("tell application \"Finder\" to quit\ntell application \"Finder\" to launch")),
              std::nullopt);

    ASSERT_TRUE(fileManagerRuns());
    // A registered name alone would also fit a quit that did nothing. The changed process id shows
    // a new instance, and hasEnded shows that the old one is gone.
    EXPECT_NE(fileManagerPid(), before);
    EXPECT_TRUE(hasEnded(before));
}

TEST_F(FileManagerOnSessionBusTest, QuittingLeavesNoFileManagerRunning) {
    ASSERT_EQ(FileManagerBus::launch(), std::nullopt);
    EXPECT_EQ(run(QStringLiteral("tell application \"Finder\" to quit")), std::nullopt);
    EXPECT_FALSE(fileManagerRuns());
    // With nothing running there is nothing to quit.
    EXPECT_EQ(run(QStringLiteral("tell application \"Finder\" to quit")), std::nullopt);
}

TEST_F(FileManagerOnSessionBusTest, AFileManagerThatCannotStartAgainIsReported) {
    ASSERT_EQ(FileManagerBus::launch(), std::nullopt);
    // Set after the launch, so the first instance runs and can be quit while its successor cannot
    // start.
    FakeFileManagerLog::refuseToStart(true);
    const auto error =
        run(QStringLiteral("tell application \"Finder\" to quit\ntell application \"Finder\" to launch"));
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(fileManagerRuns());
}

// What the bus answers for the owner is taken from outside: an id that would reach a process group, every
// process, init or this process is refused before any signal.
TEST(FileManagerBus, OnlyASingleProcessOfTheUsersOwnIsSignalled) {
    // The child just waits, which provides a live process of this user whose id is valid in the
    // accepting row and in the row with a foreign user id.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const quint32 user = ::getuid();
    // The bus gives ids as unsigned, while kill takes a signed pid_t. 0xFFFFFFFF would turn into
    // -1, and INT_MAX + 1, or 2147483648, into a negative number that addresses a group.
    const struct {
        const char* what;
        quint32 pid;
        quint32 uid;
        bool refused;
    } cases[] = {
        {"no process", 0, user, true},
        {"init", 1, user, true},
        {"every process (-1)", 0xFFFFFFFFu, user, true},
        {"a process group (negative)", quint32(INT_MAX) + 1, user, true},
        {"this process", quint32(::getpid()), user, true},
        {"another user's", quint32(child), user + 1, true},
        {"the user's own", quint32(child), user, false},
    };
    for (const auto& testCase : cases) {
        // Asks just for the verdict, so the child is still alive for the later rows and is ended
        // after the loop.
        EXPECT_EQ(FileManagerBus::refusalToSignal(testCase.pid, testCase.uid).has_value(), testCase.refused)
            << testCase.what;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace
} // namespace tarrowin
