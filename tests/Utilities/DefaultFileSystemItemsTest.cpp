/*
 * Runs the default file system on a real scratch folder: existence, listing, creating folders,
 * copying and moving. Plain system calls set up the items and read back much of the outcome, which
 * allows names that are not UTF-8 and entries such as pipes and sockets. The fixture turns a short
 * name into full path bytes or into a Path on the system under test. A copy reports failure by
 * returning an error, so an empty result means success, while a move answers with a MoveResult.
 */
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

class DefaultFileSystemItemsTest : public ::testing::Test {
protected:
    void SetUp() override { folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("items"))); }

    QByteArray at(const QByteArray& name) const { return folder + "/" + name; }
    Path path(const QByteArray& name) const { return Path(system, FileUrl::fromPathBytes(at(name))); }

    // A failed ASSERT leaves only this helper; the test is marked as failed but goes on after the
    // call.
    void write(const QByteArray& name, const QByteArray& contents) const {
        // By bytes: a name need not be UTF-8.
        const int descriptor = ::open(at(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::write(descriptor, contents.constData(), size_t(contents.size())), contents.size());
        ::close(descriptor);
    }
    // Returns a marker for a file that cannot be opened, so that a missing file and an empty one
    // differ. The name must be valid UTF-8 here, unlike in write().
    QByteArray read(const QByteArray& name) const {
        QFile file(QString::fromUtf8(at(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void makeFolder(const QByteArray& name) const { ASSERT_EQ(::mkdir(at(name).constData(), 0755), 0); }

    // A reference, so that tests can compare the address of a Path's file system with it.
    FileSystem& system = FileSystems::defaultSystem();
    QByteArray folder;
};

// Sorts by bytes, because a folder lists its entries in no fixed order. An absent listing becomes
// an empty list, so the caller has to check for absence first.
QList<QByteArray> names(const std::optional<QList<Path>>& paths) {
    QList<QByteArray> result;
    for (const Path& p : paths.value_or(QList<Path>{}))
        result.append(p.url().lastComponentBytes());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

TEST_F(DefaultFileSystemItemsTest, ExistsAndIsDirectoryFollowSymbolicLinks) {
    makeFolder("sub");
    write("file", "x");
    ASSERT_EQ(::symlink("sub", at("toFolder").constData()), 0);
    // The entry itself exists but its target does not, so exists() has to answer false once it
    // follows the link.
    ASSERT_EQ(::symlink("nowhere", at("broken").constData()), 0);

    EXPECT_TRUE(system.exists(path("file")));
    EXPECT_FALSE(system.isDirectory(path("file")));
    EXPECT_TRUE(system.isDirectory(path("sub")));
    EXPECT_TRUE(system.isDirectory(path("toFolder")));
    EXPECT_FALSE(system.exists(path("broken")));
    EXPECT_FALSE(system.exists(path("missing")));
    EXPECT_FALSE(system.isDirectory(path("missing")));
    EXPECT_EQ(system.rootPath(), Path(system, FileUrl::fromBytesExactly("/")));
}

TEST_F(DefaultFileSystemItemsTest, ListingIsShallowAndKeepsEveryKindOfEntry) {
    makeFolder("list");
    makeFolder("list/sub");
    write("list/sub/deep", "");
    write("list/.DS_Store", "");
    // The byte E9 opens a longer sequence in UTF-8, so on its own at the end it makes the name
    // invalid.
    const QByteArray notUtf8("caf\xe9", 4);
    write("list/" + notUtf8, "bytes");
    ASSERT_EQ(::symlink("nowhere", at("list/broken").constData()), 0);
    ASSERT_EQ(::mkfifo(at("list/fifo").constData(), 0644), 0);
    const int socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The socket path may be too long for sun_path: bind it from inside the folder.
    const QByteArray previous = QFile::encodeName(QDir::currentPath());
    ASSERT_EQ(::chdir(at("list").constData()), 0);
    std::strcpy(address.sun_path, "socket");
    // Binding creates the socket's entry in the folder, and the entry stays after the descriptor
    // is closed.
    ASSERT_EQ(::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The working directory belongs to the whole process, so it is put back before the listing.
    ASSERT_EQ(::chdir(previous.constData()), 0);
    ::close(socketDescriptor);

    const std::optional<QList<Path>> entries = system.contentsOf(path("list"));
    ASSERT_TRUE(entries.has_value());
    // "deep" is missing because it lies one level further down; the broken link is listed although
    // exists() would deny it.
    EXPECT_EQ(names(entries), (QList<QByteArray>{".DS_Store", "broken", notUtf8, "fifo", "socket", "sub"}));
    for (const Path& entry : *entries) {
        // Only the real folder gets a URL in folder form; the link, the pipe and the socket do
        // not.
        EXPECT_EQ(entry.url().hasDirectoryPath(), entry.url().lastComponentBytes() == "sub");
        EXPECT_EQ(&entry.fileSystem(), &system);
    }
    // A name read from the disk reaches the same item again.
    const auto odd = std::find_if(entries->begin(), entries->end(),
                                  [&](const Path& p) { return p.url().lastComponentBytes() == notUtf8; });
    ASSERT_NE(odd, entries->end());
    EXPECT_TRUE(system.exists(*odd));
    // The shown name replaces the bad byte and cannot lead back to the file; the copy below works
    // because the URL keeps the original bytes.
    EXPECT_EQ(odd->name(), QStringLiteral("caf\uFFFD"));
    ASSERT_FALSE(system.copy(*odd, path("copied")).has_value());
    EXPECT_EQ(read("copied"), "bytes");
}

TEST_F(DefaultFileSystemItemsTest, ListingOfAnythingButAFolderIsAbsentAndAnEmptyFolderIsEmpty) {
    write("file", "");
    makeFolder("empty");
    // Absent means that the item could not be listed, empty that it was listed and holds nothing.
    EXPECT_FALSE(system.contentsOf(path("file")).has_value());
    EXPECT_FALSE(system.contentsOf(path("missing")).has_value());
    ASSERT_TRUE(system.contentsOf(path("empty")).has_value());
    EXPECT_TRUE(system.contentsOf(path("empty"))->isEmpty());
}

TEST_F(DefaultFileSystemItemsTest, CreateDirectoryMakesParentsAndAcceptsAnExistingFolder) {
    EXPECT_NO_THROW(system.createDirectory(path("one/two/three")));
    EXPECT_TRUE(system.isDirectory(path("one/two/three")));
    EXPECT_NO_THROW(system.createDirectory(path("one/two")));
    write("plain", "");
    // A file stands where a parent folder would be needed, so nothing can be created below it.
    EXPECT_THROW(system.createDirectory(path("plain/below")), FileSystemError);
}

TEST_F(DefaultFileSystemItemsTest, CopyKeepsContentsModesTimesAttributesAndLinks) {
    makeFolder("tree");
    makeFolder("tree/inner");
    write("tree/inner/data", "payload");
    ASSERT_EQ(::chmod(at("tree/inner/data").constData(), 0640), 0);
    ASSERT_EQ(::setxattr(at("tree/inner/data").constData(), "user.note", "hi", 2, 0), 0);
    ASSERT_EQ(::symlink("inner/data", at("tree/link").constData()), 0);
    // The first entry is the access time and the second the modification time; the checks below
    // look at the second.
    const timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("tree/inner/data").constData(), times, 0), 0);
    // Set after the contents are in place, since adding an entry changes the folder's modification
    // time.
    ASSERT_EQ(::utimensat(AT_FDCWD, at("tree/inner").constData(), times, 0), 0);

    ASSERT_FALSE(system.copy(path("tree"), path("copy")).has_value());

    EXPECT_EQ(read("copy/inner/data"), "payload");
    struct stat status {};
    ASSERT_EQ(::stat(at("copy/inner/data").constData(), &status), 0);
    // The mask removes the file type bits and leaves the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(status.st_mtim.tv_nsec, 987654321);
    ASSERT_EQ(::stat(at("copy/inner").constData(), &status), 0);
    // Filling the copied folder changes its time too, so this holds only if a copy sets the
    // folder's times after writing the children.
    EXPECT_EQ(status.st_mtim.tv_nsec, 987654321);
    char value[8] = {};
    // The call returns the length of the value, which is 2 for "hi".
    EXPECT_EQ(::getxattr(at("copy/inner/data").constData(), "user.note", value, sizeof value), 2);
    // Looks at the link itself; stat would follow it and report the file.
    ASSERT_EQ(::lstat(at("copy/link").constData(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST_F(DefaultFileSystemItemsTest, CopyAndMoveNeverReplaceAnExistingItem) {
    write("source", "new");
    write("target", "old");
    makeFolder("folder");
    write("folder/kept", "kept");

    // An existing folder as destination is refused as well; the source is not placed inside it.
    for (const QByteArray& destination : {QByteArray("target"), QByteArray("folder")}) {
        EXPECT_TRUE(system.copy(path("source"), path(destination)).has_value()) << destination.constData();
        const MoveResult moved = system.move(path("source"), path(destination));
        ASSERT_FALSE(moved.succeeded()) << destination.constData();
        EXPECT_EQ(moved.error().code(), EEXIST);
    }
    EXPECT_EQ(read("source"), "new");
    EXPECT_EQ(read("target"), "old");
    EXPECT_EQ(read("folder/kept"), "kept");
    // The other way round: a folder must not take the place of a file either.
    EXPECT_TRUE(system.copy(path("folder"), path("target")).has_value());
    EXPECT_EQ(read("target"), "old");
}

TEST_F(DefaultFileSystemItemsTest, AFolderIsNeverCopiedIntoItself) {
    makeFolder("outer");
    write("outer/file", "x");
    ASSERT_EQ(::symlink("outer", at("alias").constData()), 0);
    EXPECT_TRUE(system.copy(path("outer"), path("outer/copy")).has_value());
    // The alias leads to the folder itself, so its copy would land inside the source although the
    // two paths share no beginning. Comparing path text alone would miss this.
    EXPECT_TRUE(system.copy(path("outer"), path("alias/copy")).has_value());
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(at("outer/copy"))));
    // The name begins with "outer" but is a sibling, so a comparison of plain prefixes would
    // wrongly refuse it.
    EXPECT_FALSE(system.copy(path("outer"), path("outer-copy")).has_value());
}

TEST_F(DefaultFileSystemItemsTest, MoveRenamesAndAFailedCopyLeavesNothingBehind) {
    write("before", "contents");
    ASSERT_TRUE(system.move(path("before"), path("after")).succeeded());
    EXPECT_EQ(read("after"), "contents");
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(at("before"))));
    EXPECT_FALSE(system.move(path("missing"), path("anything")).succeeded());
    EXPECT_TRUE(system.copy(path("missing"), path("anything")).has_value());
    // The failed copy must not leave an empty or partial destination.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(at("anything"))));
}

TEST_F(DefaultFileSystemItemsTest, AChangeOfCaseRenamesButNeverReplacesAnotherLinkToTheSameFile) {
    write("notes.txt", "one");
    ASSERT_TRUE(system.move(path("notes.txt"), path("Notes.txt")).succeeded());
    EXPECT_EQ(read("Notes.txt"), "one");
    EXPECT_EQ(read("notes.txt"), "<missing>");

    // Two names of one file that differ in case are two entries here, not one name in two spellings.
    ASSERT_EQ(::link(at("Notes.txt").constData(), at("NOTES.txt").constData()), 0);
    // POSIX rename reports success and does nothing when both names are links to the same file, so
    // the existing target has to be noticed separately to get EEXIST.
    const MoveResult moved = system.move(path("Notes.txt"), path("NOTES.txt"));
    ASSERT_FALSE(moved.succeeded());
    EXPECT_EQ(moved.error().code(), EEXIST);
    EXPECT_EQ(read("Notes.txt"), "one");
    EXPECT_EQ(read("NOTES.txt"), "one");
}
