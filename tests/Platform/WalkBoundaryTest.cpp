/*
 * Checks the rule that decides which folders a walk may enter, and the total size that a walk
 * gives. The boundary is asked with lstat results and remembers what it has let in, so the order
 * of the questions matters.
 */
#include "Platform/FolderWalk.h"
#include "Platform/WalkBoundary.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

// Does not follow a link at the end of the path. A failure is reported as a test failure and
// returns a zeroed status, because ASSERT cannot be used in a function that returns a value.
struct stat statusOf(const char* path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path, &status), 0) << path;
    return status;
}

} // namespace

TEST(WalkBoundaryTest, EachFolderOnceAndNeverOntoPseudoFileSystems) {
    const QByteArray start = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("walk")));
    const QByteArray inner = start + "/inner";
    ASSERT_EQ(::mkdir(inner.constData(), 0755), 0);
    WalkBoundary boundary(statusOf(start.constData()));
    // The start counts as entered from construction on, so a path leading back to it is refused.
    EXPECT_FALSE(boundary.mayEnter(statusOf(start.constData())));
    EXPECT_TRUE(boundary.mayEnter(statusOf(inner.constData())));
    // The same question as the line before, now refused because that call recorded the folder.
    EXPECT_FALSE(boundary.mayEnter(statusOf(inner.constData())));
    EXPECT_FALSE(boundary.mayEnter(statusOf("/proc")));
    EXPECT_FALSE(boundary.mayEnter(statusOf("/sys")));

    // A walk the user starts on such a file system goes on there.
    WalkBoundary chosen(statusOf("/proc"));
    EXPECT_TRUE(chosen.mayEnter(statusOf("/proc/self/fdinfo")));
}

TEST(WalkBoundaryTest, AFolderThatCannotBeWalkedHasNoTotalAndAnEmptyOneTotalsZero) {
    // No value means the folder could not be walked, which a caller can tell apart from the 0 of
    // an empty folder.
    EXPECT_EQ(FolderWalk::totalSize("/no/such/folder"), std::nullopt);
    const QByteArray start = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("walk")));
    EXPECT_EQ(FolderWalk::totalSize(start), 0);
}
