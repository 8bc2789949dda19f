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
