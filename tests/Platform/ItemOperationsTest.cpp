#include "Platform/ItemOperations.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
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
