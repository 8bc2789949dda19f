#include "Platform/DirectoryListing.h"
#include "Platform/ItemOperations.h"
#include "Platform/PathBytes.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

bool exists(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

void makeFile(const QByteArray& path) {
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ::close(descriptor);
}

} // namespace

// Another program may make the destination while a copy starts. Whichever wins, the other program's item and
// what it put inside are never removed by the copy's clean-up.
TEST(ItemOperationsTest, AFailedCopyNeverRemovesAnItemAnotherProgramMade) {
    const QByteArray here = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("copy-race")));
    const QByteArray source = here + "/source";
    ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
    makeFile(source + "/inside");

    for (int round = 0; round < 300; ++round) {
        const QByteArray destination = here + "/destination-" + QByteArray::number(round);
        std::atomic<bool> start{false};
        std::atomic<bool> theirs{false};
        std::thread other([&] {
            while (!start) {
            }
            if (::mkdir(destination.constData(), 0755) == 0) {
                theirs = true;
                const int descriptor = ::open((destination + "/precious").constData(), O_WRONLY | O_CREAT, 0644);
                if (descriptor >= 0) {
                    ::close(descriptor);
                }
            }
        });
        start = true;
        const auto failure = ItemOperations::copy(source, destination);
        other.join();
        if (theirs) {
            ASSERT_TRUE(failure) << "round " << round << ": the copy went into a folder it did not make";
            ASSERT_TRUE(exists(destination + "/precious")) << "round " << round << ": their folder was removed";
        }
    }
}

// A move to another file system copies, checks the copy, then removes the source; it never replaces.
TEST(ItemOperationsTest, AMoveAcrossFileSystemsKeepsContentsAndTimesAndNeverReplaces) {
    const QByteArray here = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("cross-move")));
    struct stat local {};
    struct stat shared {};
    if (::stat("/dev/shm", &shared) != 0 || ::stat(here.constData(), &local) != 0 || shared.st_dev == local.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    char templateName[] = "/dev/shm/tarrowin-move-XXXXXX";
    ASSERT_NE(::mkdtemp(templateName), nullptr);
    const QByteArray elsewhere(templateName);

    const QByteArray folder = here + "/folder";
    ASSERT_EQ(::mkdir(folder.constData(), 0750), 0);
    const QByteArray file = folder + "/note";
    {
        QFile note(QFile::decodeName(file));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("kept");
    }
    const timespec times[2] = {{1'000'000'000, 123'456'789}, {1'500'000'000, 987'654'321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);

    const QByteArray taken = elsewhere + "/taken";
    makeFile(taken);
    EXPECT_TRUE(ItemOperations::move(file, taken)) << "an existing item is never replaced";
    EXPECT_TRUE(exists(file));

    const QByteArray moved = elsewhere + "/folder";
    ASSERT_FALSE(ItemOperations::move(folder, moved));
    EXPECT_FALSE(exists(folder));
    struct stat status {};
    ASSERT_EQ(::stat((moved + "/note").constData(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(status.st_mtim.tv_nsec, 987'654'321);
    EXPECT_EQ(status.st_size, 4);
    ASSERT_EQ(::stat(moved.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0750u);

    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

namespace {

constexpr uid_t nobody = 65534;

QByteArray scratch(const char* name) {
    return QFile::encodeName(TestEnvironment::makeScratchFolder(QString::fromLatin1(name)));
}

// A second file system for moves across volumes; empty when there is none.
QByteArray folderOnAnotherFileSystem(const QByteArray& here) {
    struct stat local {};
    struct stat shared {};
    if (::stat("/dev/shm", &shared) != 0 || ::stat(here.constData(), &local) != 0 || shared.st_dev == local.st_dev) {
        return {};
    }
    char templateName[] = "/dev/shm/tarrowin-move-XXXXXX";
    return ::mkdtemp(templateName) ? QByteArray(templateName) : QByteArray();
}

bool chattr(const char* flag, const QByteArray& path) {
    return std::system(("chattr " + QByteArray(flag) + " '" + path + "' 2>/dev/null").constData()) == 0;
}

QByteArray hiddenList(const QByteArray& folder) {
    QFile list(QFile::decodeName(folder + "/.hidden"));
    return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
}

void writeHiddenList(const QByteArray& folder, const QByteArray& contents) {
    QFile list(QFile::decodeName(folder + "/.hidden"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(contents);
}

// Runs the work in a child that has dropped to nobody, since tests run as root where no permission is refused.
// The work's result is the child's exit code.
template <class Work> int asNobody(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(100);
        }
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

} // namespace

// The ".hidden" entry is the item's hidden flag: it goes with the item wherever the item goes.
TEST(ItemOperationsTest, AHiddenItemStaysHiddenWhenRenamedOrMovedAndItsOldNameIsFreed) {
    const QByteArray here = scratch("hidden-move");
    const QByteArray other = here + "/other";
    ASSERT_EQ(::mkdir(other.constData(), 0755), 0);
    makeFile(here + "/secret");
    makeFile(here + "/plain");
    writeHiddenList(here, "keep\r\nsecret\n");

    ASSERT_FALSE(ItemOperations::move(here + "/secret", here + "/renamed"));
    EXPECT_EQ(hiddenList(here), "keep\r\nrenamed\n");
    ASSERT_FALSE(ItemOperations::move(here + "/renamed", other + "/moved"));
    EXPECT_EQ(hiddenList(here), "keep\r\n");
    EXPECT_EQ(hiddenList(other), "moved\n");
    // A visible item stays visible and touches no list.
    ASSERT_FALSE(ItemOperations::move(here + "/plain", other + "/plain"));
    EXPECT_EQ(hiddenList(other), "moved\n");

    const QByteArray elsewhere = folderOnAnotherFileSystem(here);
    if (elsewhere.isEmpty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    ASSERT_FALSE(ItemOperations::move(other + "/moved", elsewhere + "/across"));
    EXPECT_EQ(hiddenList(other), "");
    EXPECT_EQ(hiddenList(elsewhere), "across\n");
    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

TEST(ItemOperationsTest, AMoveWhoseHiddenEntryCannotBeWrittenIsUndone) {
    const QByteArray here = scratch("hidden-move-fails");
    const QByteArray other = here + "/other";
    ASSERT_EQ(::mkdir(other.constData(), 0755), 0);
    makeFile(here + "/secret");
    writeHiddenList(here, "secret\n");
    // A list no one can write in its stead.
    ASSERT_EQ(::mkfifo((other + "/.hidden").constData(), 0644), 0);

    EXPECT_TRUE(ItemOperations::move(here + "/secret", other + "/secret"));
    EXPECT_TRUE(exists(here + "/secret"));
    EXPECT_FALSE(exists(other + "/secret"));
    EXPECT_EQ(hiddenList(here), "secret\n");
}

TEST(ItemOperationsTest, AMoveAcrossFileSystemsOfAnItemHoldingALockedFileCopiesNothing) {
    const QByteArray here = scratch("cross-move-locked");
    const QByteArray elsewhere = folderOnAnotherFileSystem(here);
    if (elsewhere.isEmpty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    const QByteArray folder = here + "/folder";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/inner").constData(), 0755), 0);
    makeFile(folder + "/first");
    makeFile(folder + "/inner/locked");
    if (!chattr("+i", folder + "/inner/locked")) {
        GTEST_SKIP() << "chattr +i needs root on an ext file system";
    }

    const auto failure = ItemOperations::move(folder, elsewhere + "/folder");
    chattr("-i", folder + "/inner/locked");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), EPERM);
    EXPECT_TRUE(failure->localizedDescription().contains(QStringLiteral("locked"))) << failure->what();
    EXPECT_FALSE(exists(elsewhere + "/folder"));
    EXPECT_TRUE(exists(folder + "/first"));
    EXPECT_TRUE(exists(folder + "/inner/locked"));
    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

// What no check foresees: in a sticky folder of another user, nobody may remove that user's file.
TEST(ItemOperationsTest, AMoveAcrossFileSystemsIsDoneWhenTheCopyIsCompleteAndTellsWhatStayed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to drop to nobody";
    }
    const QByteArray here = scratch("cross-move-stays");
    const QByteArray elsewhere = folderOnAnotherFileSystem(here);
    if (elsewhere.isEmpty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    const QByteArray parent = here + "/parent";
    const QByteArray shared = parent + "/shared";
    ASSERT_EQ(::mkdir(parent.constData(), 0755), 0);
    ASSERT_EQ(::chown(parent.constData(), nobody, nobody), 0);
    ASSERT_EQ(::mkdir(shared.constData(), 0755), 0);
    ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
    makeFile(shared + "/roots");
    makeFile(shared + "/nobodys");
    ASSERT_EQ(::chown((shared + "/nobodys").constData(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(here.constData(), 0755), 0);
    ASSERT_EQ(::chown(elsewhere.constData(), nobody, nobody), 0);

    const int result = asNobody([&] {
        QList<QByteArray> leftBehind;
        if (ItemOperations::move(shared, elsewhere + "/shared", &leftBehind)) {
            return 1;
        }
        return leftBehind == QList<QByteArray>{shared + "/roots"} ? 0 : 2;
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(exists(elsewhere + "/shared/roots"));
    EXPECT_TRUE(exists(elsewhere + "/shared/nobodys"));
    EXPECT_TRUE(exists(shared + "/roots"));
    EXPECT_FALSE(exists(shared + "/nobodys"));
    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

// A copy that fails after it made a read-only folder (as its original is) still removes all it made.
TEST(ItemOperationsTest, AFailedCopyRemovesTheReadOnlyFoldersItMade) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to drop to nobody";
    }
    const QByteArray here = scratch("copy-read-only");
    ASSERT_EQ(::chown(here.constData(), nobody, nobody), 0);
    const QByteArray source = here + "/source";
    ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((source + "/readonly").constData(), 0755), 0);
    makeFile(source + "/readonly/inside");
    ASSERT_EQ(::chmod((source + "/readonly").constData(), 0555), 0);
    // The unreadable file must come after the read-only folder in the listing the copy follows.
    QByteArray unreadable = source + "/unreadable";
    makeFile(unreadable);
    for (int attempt = 0;; ++attempt) {
        QStringList order;
        const auto listing = DirectoryListing::list(source);
        for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
            order << QString::fromUtf8(entry.name);
        }
        if (order.indexOf(QStringLiteral("readonly")) < order.indexOf(QString::fromUtf8(PathBytes::nameOf(unreadable)))) {
            break;
        }
        ASSERT_LT(attempt, 100);
        const QByteArray renamed = source + "/unreadable-" + QByteArray::number(attempt);
        ASSERT_EQ(::rename(unreadable.constData(), renamed.constData()), 0);
        unreadable = renamed;
    }
    ASSERT_EQ(::chmod(unreadable.constData(), 0), 0);
    for (const QByteArray& path : {source, source + "/readonly", source + "/readonly/inside", unreadable}) {
        ASSERT_EQ(::chown(path.constData(), nobody, nobody), 0);
    }

    const int result = asNobody([&] { return ItemOperations::copy(source, here + "/copy") ? 0 : 1; });

    EXPECT_EQ(result, 0) << "the copy must fail on the unreadable file";
    EXPECT_FALSE(exists(here + "/copy"));
}
