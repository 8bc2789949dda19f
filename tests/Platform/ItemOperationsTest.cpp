/*
 * Runs ItemOperations::copy, move, removeTree and createDirectory on real files and then checks
 * what is on the disk. Each operation gives back an optional error, so a true result means failure
 * and ASSERT_FALSE on it means success. The tests build a tree in a scratch folder with small
 * helpers, run one or more operations, then compare names, contents, modes and times. Several
 * races against a second thread or an OtherUser repeat for hundreds of rounds, since one round may
 * miss the critical moment. Cases that need root, a second file system at /dev/shm or a special
 * file are skipped where the machine does not offer them.
 */
#include "Platform/DirectoryListing.h"
#include "Platform/ItemOperations.h"
#include "Platform/PathBytes.h"
#include "Helpers/OtherUser.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <sys/sysmacros.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::OtherUser;
using tarrowin::testing::TestEnvironment;

namespace {

// Uses lstat, so a link counts as an item even when its target is gone. Any lstat error reads as
// absence, including a parent folder that cannot be searched.
bool exists(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// O_EXCL makes an item already at the path a failure instead of silently reusing it. The assertion
// ends only this helper, not the test that called it.
void makeFile(const QByteArray& path) {
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ::close(descriptor);
}

} // namespace

// Another program may make the destination while a copy starts. Whichever wins, the other program's item and
// what it put inside are never removed by the copy's clean-up.
TEST(ItemOperationsTest, AFailedCopyNeverRemovesAnItemAnotherProgramMade) {
    // Working on encoded bytes rather than QString lets the same path go to the system calls and
    // to ItemOperations without another conversion.
    const QByteArray here = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("copy-race")));
    const QByteArray source = here + "/source";
    ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
    makeFile(source + "/inside");

    // Every round takes a fresh destination name, so nothing left by an earlier round can decide
    // who wins this one.
    for (int round = 0; round < 300; ++round) {
        const QByteArray destination = here + "/destination-" + QByteArray::number(round);
        std::atomic<bool> start{false};
        std::atomic<bool> theirs{false};
        // The thread spins until the flag is set, so the cost of starting it does not delay its
        // mkdir. Both sides then reach for the destination at nearly the same time.
        std::thread other([&] {
            while (!start) {
            }
            // mkdir succeeds only for whoever creates the folder, so its result tells reliably
            // that the folder belongs to this thread and not to the copy.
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
        // Joining comes before the assertions because a failing ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the whole process. It also guarantees
        // that "precious" has been written before it is looked for.
        other.join();
        // When the copy made the folder first, the thread's mkdir fails and the round has nothing
        // to check.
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
    // rename cannot cross devices, so differing st_dev values are what forces a move to copy and
    // remove. On a single device the checks below would pass without ever taking that path.
    if (::stat("/dev/shm", &shared) != 0 || ::stat(here.constData(), &local) != 0 || shared.st_dev == local.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // is read only after the call.
    char templateName[] = "/dev/shm/tarrowin-move-XXXXXX";
    ASSERT_NE(::mkdtemp(templateName), nullptr);
    const QByteArray elsewhere(templateName);

    const QByteArray folder = here + "/folder";
    ASSERT_EQ(::mkdir(folder.constData(), 0750), 0);
    const QByteArray file = folder + "/note";
    {
        // The inner scope closes the file, which flushes the buffered text, before the times are
        // set. A later flush would overwrite the modification time with the current one.
        QFile note(QFile::decodeName(file));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("kept");
    }
    // The first entry is the access time and the second the modification time. The odd nanoseconds
    // reveal a copy that keeps whole seconds only.
    const timespec times[2] = {{1'000'000'000, 123'456'789}, {1'500'000'000, 987'654'321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);

    // The occupied name is tried first, while the source is still in place, so the refusal can be
    // checked by the source still being there.
    const QByteArray taken = elsewhere + "/taken";
    makeFile(taken);
    EXPECT_TRUE(ItemOperations::move(file, taken)) << "an existing item is never replaced";
    EXPECT_TRUE(exists(file));

    const QByteArray moved = elsewhere + "/folder";
    ASSERT_FALSE(ItemOperations::move(folder, moved));
    EXPECT_FALSE(exists(folder));
    // The status of the note is read at its new place: the modification time must match to the
    // nanosecond, and the size must be the 4 bytes of "kept".
    struct stat status {};
    ASSERT_EQ(::stat((moved + "/note").constData(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(status.st_mtim.tv_nsec, 987'654'321);
    EXPECT_EQ(status.st_size, 4);
    ASSERT_EQ(::stat(moved.constData(), &status), 0);
    // The mask 07777 strips the file type bits from st_mode and leaves the permission, set-ID and
    // sticky bits to compare.
    EXPECT_EQ(status.st_mode & 07777, 0750u);

    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

namespace {

// Serves as both user and group in the chown calls below, so files given away leave root's group
// as well.
constexpr uid_t nobody = 65534;

QByteArray scratch(const char* name) {
    return QFile::encodeName(TestEnvironment::makeScratchFolder(QString::fromLatin1(name)));
}

// A scratch folder that nobody can reach, wherever the checkout lies.
QByteArray reachableScratch(const char* name) {
    return QFile::encodeName(TestEnvironment::makeScratchFolderForOtherUsers(QString::fromLatin1(name)));
}

// A second file system for moves across volumes; empty when there is none.
QByteArray folderOnAnotherFileSystem(const QByteArray& here) {
    // The result is empty when /dev/shm is missing, when it is on the same device as the scratch
    // folder, or when mkdtemp fails. Otherwise the caller owns the new folder and has to remove
    // it, since it lies outside the scratch folder.
    struct stat local {};
    struct stat shared {};
    if (::stat("/dev/shm", &shared) != 0 || ::stat(here.constData(), &local) != 0 || shared.st_dev == local.st_dev) {
        return {};
    }
    char templateName[] = "/dev/shm/tarrowin-move-XXXXXX";
    return ::mkdtemp(templateName) ? QByteArray(templateName) : QByteArray();
}

// Goes through the shell, with the path in single quotes, so the path itself must not hold one.
// Error output is dropped and any non-zero exit reads as false, which lets callers skip where the
// flag is not supported.
bool chattr(const char* flag, const QByteArray& path) {
    return std::system(("chattr " + QByteArray(flag) + " '" + path + "' 2>/dev/null").constData()) == 0;
}

// A missing list and an empty one both give an empty result, so a comparison with "" does not tell
// whether the list was emptied or deleted.
QByteArray hiddenList(const QByteArray& folder) {
    QFile list(QFile::decodeName(folder + "/.hidden"));
    return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
}

// WriteOnly truncates, so the contents given replace the whole list rather than adding to it.
void writeHiddenList(const QByteArray& folder, const QByteArray& contents) {
    QFile list(QFile::decodeName(folder + "/.hidden"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(contents);
}

// Runs the work in a child that has dropped to nobody, since tests run as root where no permission is refused.
// The work's result is the child's exit code.
template <class Work> int asNobody(Work work) {
    // The child works on a copy of the parent's memory: it can read what the work captured by
    // reference, but whatever it changes there is lost. Results therefore have to be judged inside
    // the work and returned as a small number.
    const pid_t child = ::fork();
    if (child == 0) {
        tarrowin::testing::becomeUser(nobody);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 101 stands for a child that was killed by a signal, apart from the 0, 1 and 2 that the
    // callers return.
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
    // The mixed line endings are deliberate input: "keep" must hold on to its "\r\n" through each
    // rewrite, while the entry for the moved item is replaced or taken out around it.
    writeHiddenList(here, "keep\r\nsecret\n");

    // A rename inside one folder swaps the entry, "secret" for "renamed", in the same list. The
    // next move takes "renamed" out of this list and starts a new one holding "moved" in the other
    // folder.
    ASSERT_FALSE(ItemOperations::move(here + "/secret", here + "/renamed"));
    EXPECT_EQ(hiddenList(here), "keep\r\nrenamed\n");
    ASSERT_FALSE(ItemOperations::move(here + "/renamed", other + "/moved"));
    EXPECT_EQ(hiddenList(here), "keep\r\n");
    EXPECT_EQ(hiddenList(other), "moved\n");
    // A visible item stays visible and touches no list.
    ASSERT_FALSE(ItemOperations::move(here + "/plain", other + "/plain"));
    EXPECT_EQ(hiddenList(other), "moved\n");

    // The skip comes this late so that the checks on a single file system have already run on
    // machines without a second one.
    const QByteArray elsewhere = folderOnAnotherFileSystem(here);
    if (elsewhere.isEmpty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // The hidden flag has to follow under the new name as well: "moved" leaves the old folder's
    // list and "across" enters the list at the target.
    ASSERT_FALSE(ItemOperations::move(other + "/moved", elsewhere + "/across"));
    EXPECT_EQ(hiddenList(other), "");
    EXPECT_EQ(hiddenList(elsewhere), "across\n");
    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

// The hidden entry and the item move together or not at all. A FIFO in place of the target
// folder's list makes the entry impossible to write, so the move must report failure, leave the
// file under its old path and keep the old list as it was.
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

// An immutable file can be read but not unlinked, even by root, so a plain copy would succeed and
// then fail to empty the source. The move must instead fail with nothing at the target, although
// the locked file lies one level down, next to items that could be removed.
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
    // The flag is cleared before any assertion can leave the test, because an immutable file would
    // also block later removal of the scratch folder.
    chattr("-i", folder + "/inner/locked");

    ASSERT_TRUE(failure);
    // The error must carry the system's code and name the item that blocked the move, not just the
    // folder the caller passed in.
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
    const QByteArray here = reachableScratch("cross-move-stays");
    const QByteArray elsewhere = folderOnAnotherFileSystem(here);
    if (elsewhere.isEmpty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // The parent belongs to nobody, so it puts no obstacle in the way. What stops the removal is
    // the sticky bit on the root-owned folder inside it: there nobody may delete "nobodys", which
    // it owns, but not "roots".
    const QByteArray parent = here + "/parent";
    const QByteArray shared = parent + "/shared";
    ASSERT_EQ(::mkdir(parent.constData(), 0755), 0);
    ASSERT_EQ(::chown(parent.constData(), nobody, nobody), 0);
    ASSERT_EQ(::mkdir(shared.constData(), 0755), 0);
    // chmod sets the mode exactly, whereas the mode given to mkdir is reduced by the process's
    // mask.
    ASSERT_EQ(::chmod(shared.constData(), 01777), 0);
    makeFile(shared + "/roots");
    makeFile(shared + "/nobodys");
    ASSERT_EQ(::chown((shared + "/nobodys").constData(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(here.constData(), 0755), 0);
    // mkdtemp creates the folder with mode 0700 for root, so without this change of owner the
    // child could not create anything in it.
    ASSERT_EQ(::chown(elsewhere.constData(), nobody, nobody), 0);

    // Code 1 means the move reported failure and 2 that it named the wrong leftovers. The list
    // must hold just the file that could not be removed; the folder that stays because of it is
    // not listed.
    const int result = asNobody([&] {
        QList<QByteArray> leftBehind;
        if (ItemOperations::move(shared, elsewhere + "/shared", &leftBehind)) {
            return 1;
        }
        return leftBehind == QList<QByteArray>{shared + "/roots"} ? 0 : 2;
    });

    // Both files must have arrived, while at the source only the one nobody was able to delete is
    // gone.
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
    const QByteArray here = reachableScratch("copy-read-only");
    // The copy is created directly in this folder by the child, so nobody must be able to write
    // here.
    ASSERT_EQ(::chown(here.constData(), nobody, nobody), 0);
    const QByteArray source = here + "/source";
    ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((source + "/readonly").constData(), 0755), 0);
    makeFile(source + "/readonly/inside");
    // With mode 0555 entries can be neither added nor removed, even by the folder's owner. A copy
    // with this mode has to be made writable again before "inside" can be deleted from it.
    ASSERT_EQ(::chmod((source + "/readonly").constData(), 0555), 0);
    // The unreadable file must come after the read-only folder in the listing the copy follows.
    QByteArray unreadable = source + "/unreadable";
    makeFile(unreadable);
    // The listing order depends on the file system, so the file is renamed until it is listed
    // after "readonly". Were it first, the copy would fail before making the read-only folder and
    // the clean-up would go untested. After 100 renames without success the test fails.
    for (int attempt = 0;; ++attempt) {
        QStringList order;
        const auto listing = DirectoryListing::list(source);
        for (const DirectoryEntry& entry : std::get<QList<DirectoryEntry>>(listing)) {
            order << QString::fromUtf8(entry.name);
        }
        if (order.indexOf(QStringLiteral("readonly")) <
            order.indexOf(QString::fromUtf8(PathBytes::nameOf(unreadable)))) {
            break;
        }
        ASSERT_LT(attempt, 100);
        const QByteArray renamed = source + "/unreadable-" + QByteArray::number(attempt);
        ASSERT_EQ(::rename(unreadable.constData(), renamed.constData()), 0);
        unreadable = renamed;
    }
    // Mode 0 comes after the renames and stops even the owner from reading, but not root, which is
    // why the copy runs as nobody.
    ASSERT_EQ(::chmod(unreadable.constData(), 0), 0);
    for (const QByteArray& path : {source, source + "/readonly", source + "/readonly/inside", unreadable}) {
        ASSERT_EQ(::chown(path.constData(), nobody, nobody), 0);
    }

    // The result is inverted: a copy that fails, as it should, becomes exit code 0.
    const int result = asNobody([&] { return ItemOperations::copy(source, here + "/copy") ? 0 : 1; });

    EXPECT_EQ(result, 0) << "the copy must fail on the unreadable file";
    EXPECT_FALSE(exists(here + "/copy"));
}

namespace {

// The marker text keeps a file that is missing or cannot be opened from being taken for an empty
// one.
QByteArray contentsOf(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// NewOnly refuses an existing file, so test data never overwrites an item that is already there.
void writeFile(const QByteArray& path, const QByteArray& contents) {
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.constData();
    file.write(contents);
}

} // namespace

// On one file system too, neither a move nor a rename takes the place of an existing item, whatever the kinds.
TEST(ItemOperationsTest, AMoveOrRenameOnOneFileSystemRefusesAnExistingTarget) {
    const QByteArray here = scratch("no-replace");
    // One pairing of source and target. The folder flags decide whether each side is a plain file
    // or a folder holding one file named "inside", and the description labels a failure through
    // SCOPED_TRACE.
    struct Case {
        const char* what;
        bool sourceIsFolder;
        bool targetIsFolder;
        const char* targetFolder; // "" for a rename in place
    };
    const Case cases[] = {
        {"file renamed onto a file", false, false, ""},
        {"file renamed onto a folder", false, true, ""},
        {"folder renamed onto a folder", true, true, ""},
        {"folder renamed onto a file", true, false, ""},
        {"file moved onto a file", false, false, "/elsewhere"},
        {"folder moved onto a folder", true, true, "/elsewhere"},
    };
    ASSERT_EQ(::mkdir((here + "/elsewhere").constData(), 0755), 0);
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const QByteArray source = here + "/source-" + QByteArray::number(round);
        // The counter advances here, after the source name has used it, so both names of a case
        // share one number. The second case gives "source-1" and "target-1" side by side; the
        // fifth gives "source-4" and "elsewhere/target-4".
        const QByteArray target = here + each.targetFolder + "/target-" + QByteArray::number(round++);
        // For a folder the checked file is the one inside it, so the comparison at the end also
        // notices a folder that kept its name but lost or mixed its contents.
        const QByteArray sourceFile = each.sourceIsFolder ? source + "/inside" : source;
        const QByteArray targetFile = each.targetIsFolder ? target + "/inside" : target;
        if (each.sourceIsFolder) {
            ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
        }
        if (each.targetIsFolder) {
            ASSERT_EQ(::mkdir(target.constData(), 0755), 0);
        }
        writeFile(sourceFile, "source");
        writeFile(targetFile, "target");

        const auto failure = ItemOperations::move(source, target);

        ASSERT_TRUE(failure);
        // A plain rename would replace a file with a file, and would report other codes when the
        // kinds differ, such as EISDIR or ENOTDIR. Callers are to see the same EEXIST for each
        // pairing.
        EXPECT_EQ(failure->code(), EEXIST);
        EXPECT_EQ(contentsOf(sourceFile), "source");
        EXPECT_EQ(contentsOf(targetFile), "target");
    }
}

// The race the folder copy runs, with a file: another program's file at the target is never removed, and what
// it wrote stays.
TEST(ItemOperationsTest, AFileCopyRacingAFileAnotherProgramMakesNeverTouchesThatFile) {
    const QByteArray here = scratch("file-copy-race");
    writeFile(here + "/source", "ours");
    for (int round = 0; round < 300; ++round) {
        const QByteArray destination = here + "/destination-" + QByteArray::number(round);
        std::atomic<bool> start{false};
        std::atomic<bool> theirs{false};
        std::thread other([&] {
            while (!start) {
            }
            // O_EXCL lets the open succeed only if this thread creates the file, so the flag set
            // below is proof of who owns it.
            const int descriptor = ::open(destination.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (descriptor >= 0) {
                theirs = true;
                EXPECT_EQ(::write(descriptor, "theirs", 6), 6);
                ::close(descriptor);
            }
        });
        start = true;
        const auto failure = ItemOperations::copy(here + "/source", destination);
        // After the join the other side has finished writing, so a short or empty file cannot be
        // mistaken for damage done by the copy.
        other.join();
        if (theirs) {
            ASSERT_TRUE(failure) << "round " << round << ": the copy took their file's place";
            ASSERT_EQ(contentsOf(destination), "theirs") << "round " << round;
        } else {
            // If the thread lost, its open failed and it touched nothing, so the copy has no
            // excuse: it must succeed with the full contents.
            ASSERT_FALSE(failure) << "round " << round;
            ASSERT_EQ(contentsOf(destination), "ours") << "round " << round;
        }
    }
}

// A move across file systems removes what it copied and only that: an item added to the source meanwhile is
// either in the copy or still at the source.
TEST(ItemOperationsTest, AMoveAcrossFileSystemsRacingAnItemAddedToItsSourceLosesNothing) {
    const QByteArray here = scratch("cross-move-race");
    const QByteArray elsewhere = folderOnAnotherFileSystem(here);
    if (elsewhere.isEmpty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    for (int round = 0; round < 200; ++round) {
        const QByteArray source = here + "/source-" + QByteArray::number(round);
        const QByteArray target = elsewhere + "/moved-" + QByteArray::number(round);
        ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
        // Twenty files stretch the copying and the removal, which gives the added file more
        // moments to land in.
        for (int file = 0; file < 20; ++file) {
            makeFile(source + "/file-" + QByteArray::number(file));
        }
        std::atomic<bool> start{false};
        std::atomic<bool> made{false};
        std::thread other([&] {
            while (!start) {
            }
            // The wait grows by 20 steps a round, from none in round 0 to 3980 in round 199, so
            // that the file is added at ever later stages of the move. The fence emits no
            // processor instruction but keeps the compiler from dropping the empty loop.
            for (int spin = 0; spin < round * 20; ++spin) {
                std::atomic_signal_fence(std::memory_order_seq_cst);
            }
            const int descriptor = ::open((source + "/added").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (descriptor >= 0) {
                made = true;
                ::close(descriptor);
            }
        });
        start = true;
        QList<QByteArray> leftBehind;
        const auto failure = ItemOperations::move(source, target, &leftBehind);
        other.join();
        const bool stayed = exists(source + "/added");
        // The added file may end up on either side, or on both, but not on neither. If its
        // creation failed, for instance because the source was already gone, there is nothing to
        // lose.
        ASSERT_TRUE(!made || stayed || exists(target + "/added")) << "round " << round << ": the added item was lost";
        // A move that reports success while the source folder still exists must have named at
        // least one item in the list.
        ASSERT_TRUE(failure || !exists(source) || !leftBehind.isEmpty())
            << "round " << round << ": what stayed was not told";
        ASSERT_TRUE(failure || exists(target)) << "round " << round;
    }
    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

// A copy the copier now owns is no set-ID program of the copier's: the set-ID bits go unless owner and group
// are kept, and the mask applies to the modes of an item not kept as it was.
TEST(ItemOperationsTest, ACopyKeepsSetIdBitsOnlyWithTheOwnerAndGroupAndMasksWhatItDoesNotKeep) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to own files of another user";
    }
    const QByteArray here = scratch("copy-set-id");
    struct Case {
        const char* name;
        uid_t owner;
        mode_t mode;
        mode_t copied;
    };
    // Items of root, who does the copying, keep their modes exactly, so 0666 stays 0666 despite
    // the mask. For the others the set-ID bits are dropped and the mask 027 is applied: 06755
    // becomes 0755 and then 0750, 02775 becomes 0750 and 0666 becomes 0640. The sticky bit is not
    // a set-ID bit and survives, so 01777 becomes 01750.
    const Case cases[] = {
        {"own-program", 0, 06755, 06755},       {"own-shared", 0, 0666, 0666},
        {"their-program", nobody, 06755, 0750}, {"their-set-group-id", nobody, 02775, 0750},
        {"their-shared", nobody, 0666, 0640},   {"their-sticky-folder", nobody, 01777, 01750},
    };
    for (const Case& each : cases) {
        const QByteArray path = here + '/' + each.name;
        if (QByteArray(each.name).endsWith("folder")) {
            ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
        } else {
            makeFile(path);
        }
        // The owner is set before the mode because changing the owner of an executable file clears
        // its set-ID bits.
        ASSERT_EQ(::chown(path.constData(), each.owner, each.owner), 0);
        ASSERT_EQ(::chmod(path.constData(), each.mode), 0);
    }
    // The mask is the process's: set in a child, so the tests around keep theirs.
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(027);
        for (const Case& each : cases) {
            if (ItemOperations::copy(here + '/' + each.name, here + "/copy-" + each.name)) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    // The child exits with 1 at the first copy that fails, so modes are compared only once each
    // copy is known to exist.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const Case& each : cases) {
        struct stat copied {};
        ASSERT_EQ(::lstat((here + "/copy-" + each.name).constData(), &copied), 0) << each.name;
        EXPECT_EQ(copied.st_mode & 07777, each.copied) << each.name;
        // The copies belong to the copier, root, even when the original is nobody's. That is what
        // would make a kept set-ID bit dangerous.
        EXPECT_EQ(copied.st_uid, 0u) << each.name;
    }
}

// A device node copied would open the device to whoever may reach the copy.
TEST(ItemOperationsTest, ACopyRefusesDeviceNodesAndRemovesWhatItMadeBeforeOne) {
    const QByteArray here = scratch("copy-device");
    const QByteArray source = here + "/source";
    ASSERT_EQ(::mkdir(source.constData(), 0755), 0);
    // Making a device node needs privileges that a container or ordinary user may lack, hence a
    // skip rather than a failure.
    if (::mknod((source + "/null").constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    ASSERT_EQ(::mkfifo((source + "/pipe").constData(), 0644), 0);

    const auto device = ItemOperations::copy(source + "/null", here + "/null");
    // The second and third copies share one target on purpose. Anything the failed second copy
    // left at "copy" would stand in the way of the third, so the success of the third also shows
    // that the clean-up was complete.
    const auto folder = ItemOperations::copy(source, here + "/copy");
    ASSERT_EQ(::unlink((source + "/null").constData()), 0);
    const auto withoutDevice = ItemOperations::copy(source, here + "/copy");

    ASSERT_TRUE(device);
    EXPECT_EQ(device->code(), EPERM);
    EXPECT_FALSE(exists(here + "/null"));
    EXPECT_TRUE(folder);
    EXPECT_FALSE(withoutDevice) << withoutDevice->what();
    struct stat pipe {};
    ASSERT_EQ(::lstat((here + "/copy/pipe").constData(), &pipe), 0);
    // The pipe must arrive as a pipe: reading it as a file would wait for a writer that never
    // comes.
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
}

// Another user swaps the item being copied: a FIFO in place of a file never hangs the copy, and a link in
// place of a folder never copies the folder it points to.
TEST(ItemOperationsTest, ACopyOfAnotherUsersTreeThatIsSwappedWhileCopyingCopiesOnlyWhatWasListed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to drop to nobody";
    }
    const QByteArray here = reachableScratch("copy-swapped");
    const QByteArray theirs = here + "/theirs";
    const QByteArray mine = here + "/mine";
    ASSERT_EQ(::mkdir(theirs.constData(), 0755), 0);
    ASSERT_EQ(::chown(theirs.constData(), nobody, nobody), 0);
    // Mode 0700 keeps nobody out, but the copy runs as root and could read "private" through a
    // link. Finding that name in a copy therefore proves that a link was followed.
    ASSERT_EQ(::mkdir(mine.constData(), 0700), 0);
    writeFile(mine + "/private", "secret");
    ASSERT_EQ(::mkdir((here + "/copies").constData(), 0700), 0);

    OtherUser other(nobody, [&] {
        const QByteArray file = theirs + "/file";
        const QByteArray folder = theirs + "/folder";
        const QByteArray swap = theirs + "/swap";
        ::unlink(swap.constData());
        // Each replacement is prepared under the name "swap" and renamed over "file" in one step,
        // so the copy sees a whole FIFO or a whole regular file. Opening a FIFO for reading blocks
        // until a writer appears, which is how a careless copy would hang.
        if (::mkfifo(swap.constData(), 0644) == 0) {
            ::rename(swap.constData(), file.constData());
        }
        const int descriptor = ::open(swap.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (descriptor >= 0) {
            ::close(descriptor);
            ::rename(swap.constData(), file.constData());
        }
        ::unlink(swap.constData());
        if (::symlink(mine.constData(), swap.constData()) == 0) {
            ::rename(swap.constData(), folder.constData());
        }
        ::unlink(swap.constData());
        if (::mkdir(swap.constData(), 0755) == 0) {
            ::renameat2(AT_FDCWD, swap.constData(), AT_FDCWD, folder.constData(), RENAME_EXCHANGE);
            ::unlink(swap.constData());
            ::rmdir(swap.constData());
        }
    });

    for (int round = 0; round < 300; ++round) {
        const QByteArray copy = here + "/copies/" + QByteArray::number(round);
        // The result is ignored because a swap may rightly make a copy fail. What counts is what
        // is left on the disk, and that the call returns at all.
        ItemOperations::copy(theirs, copy);
        ASSERT_FALSE(exists(copy + "/folder/private")) << "round " << round << ": a private file was copied";
        struct stat file {};
        if (::lstat((copy + "/file").constData(), &file) == 0) {
            ASSERT_TRUE(S_ISREG(file.st_mode) || S_ISFIFO(file.st_mode)) << "round " << round;
        }
    }
}

// Another user's tree on a shared disk, moved by the user to another file system: the owner swaps a folder
// already being emptied for a link to the user's own folder, whose items of the same names must stay.
TEST(ItemOperationsTest, AMoveAcrossFileSystemsOfAnotherUsersTreeNeverRemovesThroughASwappedLink) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to drop to nobody";
    }
    const QByteArray here = reachableScratch("cross-move-swapped");
    const QByteArray elsewhere = folderOnAnotherFileSystem(here);
    if (elsewhere.isEmpty()) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    const QByteArray victim = here + "/victim";
    ASSERT_EQ(::mkdir(victim.constData(), 0700), 0);
    const QByteArray shared = here + "/shared";
    ASSERT_EQ(::mkdir(shared.constData(), 0755), 0);
    ASSERT_EQ(::chown(shared.constData(), nobody, nobody), 0);
    const QByteArray tree = shared + "/tree";
    const QByteArray inner = tree + "/inner";
    // Enough files that the emptying of the folder is still under way when the other user notices
    // the first one missing.
    constexpr int files = 400;
    QList<QByteArray> made{tree, inner};
    ASSERT_EQ(::mkdir(tree.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(inner.constData(), 0755), 0);
    for (int file = 0; file < files; ++file) {
        const QByteArray name = "/doc-" + QByteArray::number(file);
        // Both folders hold the same names with different contents, so a removal that went through
        // the link would hit real files of the victim, and the text tells whose file survived.
        writeFile(victim + name, "mine");
        writeFile(inner + name, "theirs");
        made.append(inner + name);
    }
    for (const QByteArray& path : made) {
        ASSERT_EQ(::chown(path.constData(), nobody, nobody), 0);
    }

    QList<QByteArray> leftBehind;
    // Declared outside the block so that the results outlive the OtherUser, whose scope spans just
    // the move.
    std::optional<FileSystemError> failure;
    {
        // Once the first of its files is gone, the folder being emptied becomes a link to the victim's.
        OtherUser other(nobody, [&] {
            // Removal may follow any listing order, so each name is polled rather than just the
            // first. The _exit ends the other user's process right after the swap, so it happens
            // once.
            for (int file = 0; file < files; ++file) {
                if (!exists(inner + "/doc-" + QByteArray::number(file))) {
                    ::rename(inner.constData(), (shared + "/emptied").constData());
                    ::_exit(::symlink(victim.constData(), inner.constData()) == 0 ? 0 : 1);
                }
            }
        });
        failure = ItemOperations::move(tree, elsewhere + "/tree", &leftBehind);
    }

    // Removal starts after the copy is complete, so the swap can affect only the clean-up of the
    // source. The move therefore counts as done, with each file at the target.
    EXPECT_FALSE(failure) << "the copy was complete";
    for (int file = 0; file < files; ++file) {
        ASSERT_EQ(contentsOf(victim + "/doc-" + QByteArray::number(file)), "mine") << "doc-" << file;
        ASSERT_EQ(contentsOf(elsewhere + "/tree/inner/doc-" + QByteArray::number(file)), "theirs") << "doc-" << file;
    }
    EXPECT_FALSE(ItemOperations::removeTree(elsewhere));
}

// A NUL in a path would reach the system calls as the shorter path before it: "victim\0.txt" names "victim".
TEST(ItemOperationsTest, EveryOperationRefusesAPathHoldingANul) {
    const QByteArray here = scratch("nul-paths");
    writeFile(here + "/victim", "kept");
    ASSERT_EQ(::mkdir((here + "/folder").constData(), 0755), 0);
    const QByteArray withNul = here + QByteArray("/victim\0.txt", 12);
    const QByteArray folderWithNul = here + QByteArray("/folder\0/x", 10);
    // Wrapping each call in a function lets one loop apply the same checks to each operation, with
    // the bad path as source, as target and as the only argument.
    const std::pair<const char*, std::function<std::optional<FileSystemError>()>> operations[] = {
        {"copy from", [&] { return ItemOperations::copy(withNul, here + "/copy"); }},
        {"copy to", [&] { return ItemOperations::copy(here + "/victim", withNul); }},
        {"move from", [&] { return ItemOperations::move(withNul, here + "/moved"); }},
        {"move to", [&] { return ItemOperations::move(here + "/victim", folderWithNul); }},
        {"create folder", [&] { return ItemOperations::createDirectory(folderWithNul); }},
        {"remove", [&] { return ItemOperations::removeTree(withNul); }},
    };
    for (const auto& [what, operation] : operations) {
        const auto failure = operation();
        ASSERT_TRUE(failure) << what;
        EXPECT_EQ(failure->code(), EINVAL) << what;
        EXPECT_TRUE(failure->localizedDescription().contains(QStringLiteral("NUL"))) << what;
        // Checked after each operation, since a shortened path would make the copy or move act on
        // "victim" itself and the removal delete it.
        EXPECT_EQ(contentsOf(here + "/victim"), "kept") << what;
        EXPECT_FALSE(exists(here + "/copy") || exists(here + "/moved") || exists(here + "/folder/x")) << what;
    }
}
