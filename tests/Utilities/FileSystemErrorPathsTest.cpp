/*
 * Covers conditions that an ordinary scratch folder does not offer. A nameless volume and a
 * vanishing folder come from FakeFileSystem, the unreadable folder is listed by a child process
 * that gives up root, and a move goes to /dev/shm as a second file system. The last two tests skip
 * themselves when the machine lacks what they need.
 */
#include "Components/LogBackend.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FakeFileSystem.h"
#include "Utilities/Files.h"
#include "Utilities/ItemFixture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::FakeFileSystem;
using tarrowin::testing::TestEnvironment;

TEST(FileSystemErrorPathsTest, AVolumeWithoutANameIsUnknown) {
    FakeFileSystem fake;
    fake.addFile("/item");
    EXPECT_EQ(fake.make("/item").volume(), QStringLiteral("Unknown"));
    fake.volume = QStringLiteral("Archive");
    EXPECT_EQ(fake.make("/item").volume(), QStringLiteral("Archive"));
}

TEST(FileSystemErrorPathsTest, CountsGoThroughThePathsOwnFileSystem) {
    FakeFileSystem fake;
    fake.addFolder("/top", {"a", "b", "sub", "gone"});
    fake.addFile("/top/a");
    fake.addFile("/top/b");
    fake.addFolder("/top/sub", {"c"});
    fake.addFile("/top/sub/c");
    fake.addVanishingFolder("/top/gone");
    // The files a, b and sub/c make 3, the folders sub and gone make 2. The vanished folder still
    // counts, although it cannot be looked into.
    EXPECT_EQ(Files::countContents(fake.make("/top"), true), (Files::ContentCounts{3, 2}));
    // A file exists but contains nothing, so it gives zeros, while an unknown path gives no
    // counts.
    EXPECT_EQ(Files::countContents(fake.make("/top/a"), true), (Files::ContentCounts{0, 0}));
    EXPECT_FALSE(Files::countContents(fake.make("/nothing"), true).has_value());
    // The fake hands out null attribute views, so neither dates nor a type can be found.
    EXPECT_FALSE(Files::dates(fake.make("/top/a")).has_value());
    EXPECT_FALSE(Files::type(fake.make("/top/a")).has_value());
}

namespace {

// Run in a child that has dropped to the unprivileged user: exits 0 when the listing of a folder it may not
// read is absent and the error log holds the line once.
[[noreturn]] void listUnreadableFolderAsNobody(const QByteArray& folder, const QString& logFolder) {
    // The group goes first, because the process may no longer change it once it has given up root.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        std::_Exit(10);
    RotatingFileDestination destination(LogSeverity::Error, 1, logFolder, true);
    if (destination.createFolder())
        std::_Exit(11);
    LogBackend::enable({destination});
    FileSystem& system = FileSystems::defaultSystem();
    const bool absent = !system.contentsOf(Path(system, FileUrl::fromPathBytes(folder))).has_value();
    // The log has to be written out before its files are read below.
    LogBackend::flush();
    QString text;
    for (const QFileInfo& file : QDir(logFolder).entryInfoList(QDir::Files)) {
        QFile log(file.absoluteFilePath());
        if (log.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(log.readAll());
    }
    const int lines = static_cast<int>(text.count(QStringLiteral("failed to get directory contents. error=")));
    // The exit code tells the failures apart: 10 and 11 are setup, 12 means the folder was listed,
    // and 20 plus the count means a wrong number of lines, such as 22 for two.
    std::_Exit(absent ? (lines == 1 ? 0 : 20 + lines) : 12);
}

} // namespace

TEST(FileSystemErrorPathsTest, AFolderThatCannotBeListedIsAbsentWithOneErrorLine) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to start as root to drop to nobody";
    // This style starts the test program again for the child instead of only forking a process
    // with running threads. The lines up to EXPECT_EXIT run there a second time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Where nobody can pass, wherever the checkout lies.
    const QString scratch = TestEnvironment::makeScratchFolderForOtherUsers(QStringLiteral("unreadable"));
    ASSERT_FALSE(scratch.isEmpty());
    const QByteArray locked = QFile::encodeName(scratch) + "/locked";
    // Owned by root with no rights for others, so the child cannot read it.
    ASSERT_EQ(::mkdir(locked.constData(), 0700), 0);
    const QString logs = scratch + QStringLiteral("/logs");
    ASSERT_TRUE(QDir().mkpath(logs));
    // The child writes its log as another user, and the umask may have narrowed the rights that
    // mkpath gave.
    ASSERT_EQ(::chmod(QFile::encodeName(logs).constData(), 0777), 0);
    EXPECT_EXIT(listUnreadableFolderAsNobody(locked, logs), ::testing::ExitedWithCode(0), "");
}

using MoveAcrossFileSystemsTest = tarrowin::testing::ItemFixture;

TEST_F(MoveAcrossFileSystemsTest, MovingToAnotherFileSystemCopiesChecksAndThenRemoves) {
    struct stat here {};
    struct stat there {};
    // Equal device numbers would mean one file system, where a plain rename is enough and copying
    // is not put to the test.
    if (::stat("/dev/shm", &there) != 0 || ::stat(folder.constData(), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    makeFolder("tree");
    write("tree/file", "payload");
    ASSERT_EQ(::symlink("file", at("tree/link").constData()), 0);
    // The process id keeps runs at the same time apart.
    const QByteArray destination = "/dev/shm/tarrowin-move-" + QByteArray::number(::getpid());
    const Path target(system, FileUrl::fromPathBytes(destination));

    ASSERT_TRUE(system.move(path("tree"), target).succeeded());
    EXPECT_FALSE(system.exists(path("tree")));
    QFile moved(QString::fromUtf8(destination + "/file"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "payload");
    struct stat link {};
    EXPECT_EQ(::lstat((destination + "/link").constData(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    write("other", "stays");
    // The target exists, so the move must fail and the source must still be there.
    const MoveResult refused = system.move(path("other"), Path(system, FileUrl::fromPathBytes(destination + "/file")));
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(read("other"), "stays");
    moved.close();
    // The target lies outside the scratch folder, so the test removes it itself.
    QDir(QString::fromUtf8(destination)).removeRecursively();
}
