#include "Platform/FolderWalk.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

void writeAt(int folder, const char* name, const QByteArray& contents) {
    const int descriptor = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << name;
    ASSERT_EQ(::write(descriptor, contents.constData(), size_t(contents.size())), contents.size());
    ::close(descriptor);
}

// A chain of folders far longer than a path may be: each level holds a 10-byte file, the next level and a
// side folder with a 5-byte file, so a walk must come back up into levels it left. The files of levels 500,
// 1,000 and 1,500 have forks of 5, 10 and 15 bytes.
constexpr int depth = 1500;

QByteArray makeDeepTree(const char* name) {
    const QByteArray top = QFile::encodeName(TestEnvironment::makeScratchFolder(QString::fromLatin1(name)));
    int folder = ::open(top.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(folder, 0);
    for (int level = 1; level <= depth && folder >= 0; ++level) {
        const QByteArray next = "level-" + QByteArray::number(level).rightJustified(4, '0');
        EXPECT_EQ(::mkdirat(folder, next.constData(), 0755), 0);
        EXPECT_EQ(::mkdirat(folder, "side", 0755), 0);
        const int side = ::openat(folder, "side", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        writeAt(side, "file", "12345");
        ::close(side);
        writeAt(folder, "data", "0123456789");
        if (level % 500 == 0) {
            const int data = ::openat(folder, "data", O_RDONLY | O_CLOEXEC);
            const QByteArray fork(level / 100, 'r');
            EXPECT_EQ(::fsetxattr(data, "user.com.apple.ResourceFork", fork.constData(), size_t(fork.size()), 0), 0);
            ::close(data);
        }
        const int child = ::openat(folder, next.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = child;
    }
    ::close(folder);
    return top;
}

const FolderWalk::Totals deepTotals{depth * 15 + 30, depth * 2, depth * 2};

// Lowers the open-file limit so that only `available` more descriptors can be opened, until it goes.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int available) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(lowestFree + available);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit m_saved{};
};

} // namespace

TEST(FolderWalkTest, AFolderNested1500DeepIsCountedAndTotalledToTheBottom) {
    const QByteArray top = makeDeepTree("deep-walk");

    EXPECT_EQ(FolderWalk::walk(top, FolderWalk::Measure::sizes), deepTotals);
    EXPECT_EQ(FolderWalk::totalSize(top), deepTotals.size);
    const auto counts = FolderWalk::walk(top, FolderWalk::Measure::counts);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->files, deepTotals.files);
    EXPECT_EQ(counts->folders, deepTotals.folders);
    {
        // Far fewer descriptors than levels, and fewer than the walk's own budget.
        const DescriptorLimit limit(3);
        EXPECT_EQ(FolderWalk::walk(top, FolderWalk::Measure::sizes), deepTotals);
        // Below a path's length a fork read by path needs a descriptor of the file too.
        FolderWalk::setForksReadByPathForTesting(true);
        EXPECT_EQ(FolderWalk::walk(top, FolderWalk::Measure::sizes), deepTotals);
        FolderWalk::setForksReadByPathForTesting(false);
    }
    EXPECT_EQ(std::system(("rm -rf '" + top + "'").constData()), 0);
}

TEST(FolderWalkTest, AWalkThatCannotFinishGivesNoTotalRatherThanAPart) {
    const QByteArray top = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("walk-stops")));
    ASSERT_EQ(::mkdir((top + "/inner").constData(), 0755), 0);
    const int folder = ::open(top.constData(), O_RDONLY | O_DIRECTORY);
    writeAt(folder, "file", "abc");
    ::close(folder);

    std::optional<FolderWalk::Totals> totals;
    {
        // The folder itself opens; "inner" cannot.
        const DescriptorLimit limit(1);
        totals = FolderWalk::walk(top, FolderWalk::Measure::sizes);
    }
    EXPECT_FALSE(totals.has_value());
    EXPECT_EQ(FolderWalk::walk(top, FolderWalk::Measure::sizes), (FolderWalk::Totals{3, 1, 1}));
}

TEST(FolderWalkTest, AFolderBeingTotalledIsNotWalkedAgainForASecondAsker) {
    const QByteArray top = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("walk-once")));
    const int folder = ::open(top.constData(), O_RDONLY | O_DIRECTORY);
    writeAt(folder, "file", "abcd");
    ::close(folder);

    std::atomic<int> walks{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    FolderWalk::setWalkStartedHookForTesting([&walks, released](const QByteArray&) {
        if (walks++ == 0)
            released.wait();
    });
    auto first = std::async(std::launch::async, [&top] { return FolderWalk::totalSize(top); });
    while (walks == 0)
        std::this_thread::yield();
    auto second = std::async(std::launch::async, [&top] { return FolderWalk::totalSize(top); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the second asker waits for the walk under way";
    release.set_value();

    EXPECT_EQ(first.get(), 4);
    EXPECT_EQ(second.get(), 4);
    EXPECT_EQ(walks, 1);
    EXPECT_EQ(FolderWalk::totalSize(top), 4) << "a later asker walks again";
    EXPECT_EQ(walks, 2);
    FolderWalk::setWalkStartedHookForTesting(nullptr);
}

// Folders wide enough to be examined on several threads, whose files have forks of their own sizes beside
// links, a FIFO and subfolders: the total is every file's size and fork and every link's size, read by the
// folder's descriptor and, as on kernels without that, by path.
TEST(FolderWalkTest, AWideFolderTotalsEveryFilesForkWhicheverWayForksAreRead) {
    const QByteArray top = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("walk-wide")));
    qint64 size = 0;
    qint64 files = 0;
    for (const QByteArray& folder : {top, top + "/inner", top + "/inner/deeper"}) {
        if (folder != top) {
            ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        }
        const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int index = 0; index < 700; ++index) {
            const QByteArray name = "file-" + QByteArray::number(index);
            writeAt(descriptor, name.constData(), QByteArray(index % 13, 'x'));
            size += index % 13;
            if (index % 3 == 0) {
                const QByteArray fork(1 + index % 301, 'r');
                if (::setxattr((folder + "/" + name).constData(), "user.com.apple.ResourceFork", fork.constData(),
                               size_t(fork.size()), 0) != 0) {
                    GTEST_SKIP() << "no extended attributes under " << top.constData();
                }
                size += fork.size();
            }
        }
        ASSERT_EQ(::symlinkat("file-1", descriptor, "link"), 0);
        ASSERT_EQ(::mkfifoat(descriptor, "fifo", 0644), 0);
        ::close(descriptor);
        size += 6;
        files += 702;
    }

    const FolderWalk::Totals expected{size, files, 2};
    EXPECT_EQ(FolderWalk::walk(top, FolderWalk::Measure::sizes), expected);
    FolderWalk::setForksReadByPathForTesting(true);
    EXPECT_EQ(FolderWalk::walk(top, FolderWalk::Measure::sizes), expected);
    FolderWalk::setForksReadByPathForTesting(false);
    const auto counts = FolderWalk::walk(top, FolderWalk::Measure::counts);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->files, files);
    EXPECT_EQ(counts->folders, 2);
    EXPECT_EQ(std::system(("rm -rf '" + top + "'").constData()), 0);
}
