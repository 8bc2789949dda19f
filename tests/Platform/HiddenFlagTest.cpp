/*
 * Checks how HiddenFlag reads and rewrites the `.hidden` list of a folder, from the parsing of raw
 * bytes to lists that are no ordinary file. Parsing is tested on bytes alone; the other tests put
 * a list into a scratch folder, call isHidden, listedNames or setListed, and look at the answers
 * and the file left behind. Reads that could block run under finishesInTime, so a hang shows up as
 * a failure.
 */
#include "Platform/FileSystemError.h"
#include "Platform/HiddenFlag.h"
#include "Support/FinishesInTime.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::finishesInTime;
using tarrowin::testing::TestEnvironment;

namespace {

// O_TRUNC replaces the contents of an existing list but leaves its mode; 0644 applies to a new
// file, less the umask.
void writeFile(const QByteArray& path, const QByteArray& contents) {
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ASSERT_EQ(::write(descriptor, contents.constData(), size_t(contents.size())), contents.size());
    ::close(descriptor);
}

} // namespace

TEST(HiddenFlagTest, TheListsBytesNameOneItemALineWhateverTheLineEnding) {
    // Empty lines give no name, even when they hold just a carriage return, and a last line counts
    // without a line break. Spaces, tabs, NUL and non-UTF-8 bytes belong to the name. The NUL case
    // needs explicit lengths, 11 bytes with the line break and 10 without.
    const struct {
        QByteArray bytes;
        QList<QByteArray> names;
    } cases[] = {
        {"", {}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\n\r\n\nlast", {"last"}},
        {"a b\tc\r", {"a b\tc"}},
        {QByteArray("nul\0inside\n", 11), {QByteArray("nul\0inside", 10)}},
        {"caf\xe9\n", {"caf\xe9"}},
    };
    // Percent-encoding makes line breaks and NUL visible in the failure message.
    for (const auto& entry : cases)
        EXPECT_EQ(HiddenFlag::parseList(entry.bytes), entry.names) << entry.bytes.toPercentEncoding().constData();
}

TEST(HiddenFlagTest, AListWrittenWithCrLfHidesItsItemsAndKeepsItsOtherLines) {
    const QByteArray folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("hidden-crlf")));
    writeFile(folder + "/.hidden", "shown later\r\nkept\r\n");

    EXPECT_TRUE(HiddenFlag::isHidden(folder + "/shown later"));
    // setListed returns true when it changed the list and false when the item already was as
    // asked, as the call for `kept` shows.
    EXPECT_TRUE(HiddenFlag::setListed(folder + "/shown later", false));
    EXPECT_FALSE(HiddenFlag::isHidden(folder + "/shown later"));
    EXPECT_TRUE(HiddenFlag::isHidden(folder + "/kept"));
    EXPECT_FALSE(HiddenFlag::setListed(folder + "/kept", true)) << "already listed";
    EXPECT_EQ(HiddenFlag::listedNames(folder), QList<QByteArray>{"kept"});
}

TEST(HiddenFlagTest, AReplacedListKeepsTheModeOfTheListThatWasRead) {
    const QByteArray folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("hidden-mode")));
    // `before` is the mode of the existing list, with 0 meaning that there is none; a list made
    // from nothing is expected to get 0644.
    const struct {
        unsigned before;
        unsigned after;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0, 0644}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.before);
        ::unlink((folder + "/.hidden").constData());
        if (testCase.before != 0) {
            writeFile(folder + "/.hidden", "kept\n");
            // Set explicitly, because the mode given when creating the file passes through the
            // umask.
            ASSERT_EQ(::chmod((folder + "/.hidden").constData(), testCase.before), 0);
        }
        ASSERT_TRUE(HiddenFlag::setListed(folder + "/added", true));
        struct stat status {};
        ASSERT_EQ(::lstat((folder + "/.hidden").constData(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, testCase.after);
    }
}

// Anyone may plant a ".hidden" in a shared folder such as /tmp: none of these may stall the window reading it.
TEST(HiddenFlagTest, AListThatIsAFifoALinkOrHugeIsNeitherWaitedOnNorReadNorReplaced) {
    const QByteArray root = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("hidden-planted")));
    const QByteArray fifo = root + "/fifo";
    const QByteArray zero = root + "/zero";
    const QByteArray huge = root + "/huge";
    const QByteArray link = root + "/link";
    for (const QByteArray& folder : {fifo, zero, huge, link})
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo((fifo + "/.hidden").constData(), 0644), 0);
    // This one opens at once but has no end and no line break, so reading to either would go on
    // forever.
    ASSERT_EQ(::symlink("/dev/zero", (zero + "/.hidden").constData()), 0);
    {
        // Sparse: large without taking the disk, and "item" on its first line.
        writeFile(huge + "/.hidden", "item\n");
        // 2 GiB, written with LL because 2 << 30 is one more than a 32-bit int can hold. If the
        // start were read, `item` would count as hidden and the check below would fail.
        ASSERT_EQ(::truncate((huge + "/.hidden").constData(), 2LL << 30), 0);
    }
    // The target is small and readable and lists `item`, so being a link is the one thing that can
    // make this list refused.
    writeFile(root + "/elsewhere", "item\n");
    ASSERT_EQ(::symlink("../elsewhere", (link + "/.hidden").constData()), 0);

    for (const QByteArray& folder : {fifo, zero, huge, link}) {
        // Both start at the opposite of what is expected, so a call that left them unset could not
        // pass.
        bool hidden = true;
        QList<QByteArray> names{"unread"};
        ASSERT_TRUE(finishesInTime([folder, &hidden, &names] {
            hidden = HiddenFlag::isHidden(folder + "/item");
            names = HiddenFlag::listedNames(folder);
        })) << folder.constData();
        EXPECT_FALSE(hidden) << folder.constData();
        EXPECT_TRUE(names.isEmpty()) << folder.constData();
        bool refused = false;
        ASSERT_TRUE(finishesInTime([folder, &refused] {
            try {
                // Adding a name means writing the old names back with it. Without having read
                // them, the write would lose them, so an exception is expected.
                HiddenFlag::setListed(folder + "/other", true);
            } catch (const FileSystemError&) {
                refused = true;
            }
        })) << folder.constData();
        EXPECT_TRUE(refused) << "a list that cannot be read is not replaced: " << folder.constData();
    }
    struct stat status {};
    // lstat examines the link itself: a list renamed over it would show up here as a regular file.
    ASSERT_EQ(::lstat((link + "/.hidden").constData(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}
