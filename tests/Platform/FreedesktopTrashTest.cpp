/*
 * Exercises FreedesktopTrash on real scratch folders and checks what is on disk afterwards: where
 * an item lands, what its `.trashinfo` record says, and what counting and emptying leave behind.
 * The fixture supplies a home data folder, a volume and a folder of items, and its trash() builds
 * a new object per call, so one step reaches the next through the file system. Modes, owners and
 * links therefore have to be in place before the call they are meant to influence. Checks that
 * need root or `chattr` are skipped or left out where those are not available. The test with two
 * users builds its own folders and empties from a child process.
 */
#include "Platform/FreedesktopTrash.h"

#include "Helpers/OtherUser.h"
#include "Helpers/ScratchTrash.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {
namespace {

using testing::TestEnvironment;

QByteArray bytes(const QString& path) { return QFile::encodeName(path); }

// A failed ASSERT returns from this helper alone, and the calling test runs on. ASSERT also needs
// a function returning void, so the helper cannot hand back a result.
void makeFile(const QByteArray& path, const QByteArray& contents = "contents") {
    // Through the bytes, so names that are not UTF-8 stay as they are.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ASSERT_EQ(::write(descriptor, contents.constData(), size_t(contents.size())), contents.size());
    ::close(descriptor);
}

// lstat looks at the name itself, so a dangling link exists here. A missing parent folder gives
// false just as a missing item does.
bool exists(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// A file that cannot be opened reads as empty, so a comparison with expected contents fails in the
// test instead of stopping it here. Binary mode and the explicit length carry NUL and non-UTF-8
// bytes through.
QByteArray readAll(const QByteArray& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

class FreedesktopTrashTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and the paths below are built from
    // `root`, so it has to stay first.
    QByteArray root = bytes(TestEnvironment::makeScratchFolder(QStringLiteral("trash")));
    // The data folder does not exist yet: the home trash must make it.
    QByteArray data = root + "/home/.local/share";
    QByteArray volume = root + "/volume";
    QByteArray items = root + "/items";
    QByteArray uid = QByteArray::number(::getuid());

    void SetUp() override {
        QDir().mkpath(QFile::decodeName(volume));
        QDir().mkpath(QFile::decodeName(items));
    }
    // Built anew for each call, so no member can carry a name or a folder from one move to the
    // next; a later call has to find it on disk.
    FreedesktopTrash trash() const { return FreedesktopTrash(testing::scratchTrashPlaces(data, {volume})); }
};

TEST_F(FreedesktopTrashTest, HomeItemsGoToTheHomeTrashWithARecordEachDesktopCanRestoreFrom) {
    const QByteArray file = items + "/a \"quoted\" name%.txt";
    makeFile(file);
    const QByteArray folder = items + "/folder";
    QDir().mkpath(QFile::decodeName(folder + "/inside"));

    const auto fileOutcome = trash().moveToTrash(file);
    // The trailing slash must not become part of the name: the item is expected as `files/folder`,
    // with its record at `info/folder.trashinfo`.
    const auto folderOutcome = trash().moveToTrash(folder + "/");

    ASSERT_TRUE(fileOutcome.succeeded()) << fileOutcome.error.toStdString();
    ASSERT_TRUE(folderOutcome.succeeded()) << folderOutcome.error.toStdString();
    EXPECT_EQ(fileOutcome.trashedPath, data + "/Trash/files/a \"quoted\" name%.txt");
    EXPECT_EQ(folderOutcome.trashedPath, data + "/Trash/files/folder");
    EXPECT_FALSE(exists(file));
    EXPECT_TRUE(exists(folderOutcome.trashedPath + "/inside"));
    EXPECT_EQ(readAll(fileOutcome.trashedPath), "contents");

    // Latin-1 turns each byte into one character, so decoding cannot fail or hide a stray byte
    // before the pattern is applied.
    const QString record = QString::fromLatin1(readAll(data + "/Trash/info/a \"quoted\" name%.txt.trashinfo"));
    // Anchored at both ends, so an additional line or another order of the keys fails. The dot
    // does not match a line break, which keeps the captured path within its own line.
    const QRegularExpression format(
        QStringLiteral("^\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"));
    const auto match = format.match(record);
    ASSERT_TRUE(match.hasMatch()) << record.toStdString();
    // Decoding has to give back the exact source path, quotes and percent sign included. A `%`
    // written unescaped could be taken for the start of an escape.
    EXPECT_EQ(QByteArray::fromPercentEncoding(match.captured(1).toLatin1()), file);
    EXPECT_FALSE(match.captured(1).contains(QLatin1Char(' ')));
    EXPECT_TRUE(exists(data + "/Trash/info/folder.trashinfo"));
}

TEST_F(FreedesktopTrashTest, ANameTakenInTheTrashIsNeverReplaced) {
    // Two folders are needed to have two items called `report.txt` at the same time.
    QDir().mkpath(QFile::decodeName(items + "/one"));
    QDir().mkpath(QFile::decodeName(items + "/two"));
    makeFile(items + "/one/report.txt", "first");
    makeFile(items + "/two/report.txt", "second");
    makeFile(items + "/README", "third");
    // A stale item without a record still holds its name.
    QDir().mkpath(QFile::decodeName(data + "/Trash/files"));
    makeFile(data + "/Trash/files/README", "stale");

    const auto first = trash().moveToTrash(items + "/one/report.txt");
    const auto second = trash().moveToTrash(items + "/two/report.txt");
    const auto third = trash().moveToTrash(items + "/README");

    EXPECT_EQ(first.trashedPath, data + "/Trash/files/report.txt");
    // The number goes before the extension, `report.2.txt`, and at the end where there is none,
    // `README.2`. Counting starts at 2 because the first item keeps its plain name.
    EXPECT_EQ(second.trashedPath, data + "/Trash/files/report.2.txt");
    EXPECT_EQ(third.trashedPath, data + "/Trash/files/README.2");
    EXPECT_EQ(readAll(first.trashedPath), "first");
    EXPECT_EQ(readAll(second.trashedPath), "second");
    EXPECT_EQ(readAll(data + "/Trash/files/README"), "stale");
    EXPECT_TRUE(exists(data + "/Trash/info/report.2.txt.trashinfo"));
    // The stale `README` got no record from the failed claim on its name. A record left there
    // would tie the stale item to the path of the new one.
    EXPECT_FALSE(exists(data + "/Trash/info/README.trashinfo"));
}

// The arithmetic behind the expected names: `.trashinfo` takes 10 of the 255 bytes, leaving 245
// for the trashed name. With `.txt` kept, 241 bytes remain for the stem; with `.2.txt`, 239.
TEST_F(FreedesktopTrashTest, ALongNameIsShortenedInTheTrashWhileItsRecordKeepsTheOriginal) {
    // 250 bytes: with ".trashinfo" the record's own name would pass the 255 bytes a name may have.
    const QByteArray first = QByteArray(246, 'a') + ".txt";
    // Two-byte characters where the cut falls.
    const QByteArray accented = QByteArray(240, 'a') + QByteArray("\xc3\xa9").repeated(3) + ".txt";
    const QByteArray noExtension = QByteArray(250, 'b');
    // The same long name again, from another folder: it must not take the first one's place.
    QDir().mkpath(QFile::decodeName(items + "/other"));
    const QList<QByteArray> paths{items + '/' + first, items + '/' + accented, items + '/' + noExtension,
                                  items + "/other/" + first};
    for (const QByteArray& path : paths) {
        // The end of the path serves as contents, so each moved file can be compared with its
        // source; the name without an extension, for instance, holds twelve times `b`.
        makeFile(path, path.right(12));
    }

    QList<QByteArray> trashedNames;
    for (const QByteArray& path : paths) {
        const auto outcome = trash().moveToTrash(path);
        ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
        const QByteArray trashedName = outcome.trashedPath.mid(outcome.trashedPath.lastIndexOf('/') + 1);
        trashedNames.append(trashedName);
        // sizeof counts the closing NUL of the literal, hence 11 - 1 = 10 bytes for the suffix.
        EXPECT_LE(trashedName.size() + qsizetype(sizeof(".trashinfo") - 1), 255);
        EXPECT_EQ(readAll(outcome.trashedPath), path.right(12));
        // fromUtf8 puts a replacement character where a sequence is incomplete, so a name cut
        // inside a character does not come back as the same bytes.
        EXPECT_TRUE(QString::fromUtf8(trashedName).toUtf8() == trashedName) << "a character was cut in two";
        const QByteArray record = readAll(data + "/Trash/info/" + trashedName + ".trashinfo");
        // The slash is excluded from the encoding, as the record keeps it readable. The name in
        // the record is the full 250 bytes, since restoring depends on it and not on the shortened
        // one.
        EXPECT_TRUE(record.contains("\nPath=" + path.toPercentEncoding("/") + "\n")) << record.constData();
    }
    EXPECT_EQ(trashedNames.at(0), QByteArray(241, 'a') + ".txt");
    // The stem may take 241 bytes, but byte 241 is the first half of an accented character. The
    // cut moves back to 240, and the whole name is 244 bytes, one below the limit.
    EXPECT_EQ(trashedNames.at(1), QByteArray(240, 'a') + ".txt");
    // The shortened name is already taken by the first item, so the number has to fit as well: 239
    // + 6 = 245. Adding it after the cut would give 247 bytes and a record name of 257.
    EXPECT_EQ(trashedNames.at(3), QByteArray(239, 'a') + ".2.txt");
    EXPECT_EQ(trashedNames.at(2), QByteArray(245, 'b'));
}

TEST_F(FreedesktopTrashTest, ItemsOfAnotherVolumeGoToThatVolumesTrashWithPathsFromItsTop) {
    QDir().mkpath(QFile::decodeName(volume + "/photos"));
    // The lone byte 0xE9 is no valid UTF-8. A name that went through QString on its way could come
    // out changed and would then miss the file.
    const QByteArray name = "caf\xe9 raw"; // not UTF-8: the bytes must survive
    makeFile(volume + "/photos/" + name);

    const auto outcome = trash().moveToTrash(volume + "/photos/" + name);

    ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.trashedPath, volume + "/.Trash-" + uid + "/files/" + name);
    struct stat status {};
    ASSERT_EQ(::lstat((volume + "/.Trash-" + uid).constData(), &status), 0);
    // Nobody but the user may look into or write to the folder that was just made on the volume.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const QByteArray record = readAll(volume + "/.Trash-" + uid + "/info/" + name + ".trashinfo");
    // The path starts at the top of the volume, `photos/...`, so the record still holds when the
    // volume is mounted elsewhere.
    EXPECT_TRUE(record.contains("\nPath=photos/caf%E9%20raw\n")) << record.constData();
    EXPECT_FALSE(exists(data + "/Trash/files"));
}

// 0777 and 01777 differ in the sticky bit alone. Without it, anyone who can write to `.Trash`
// could rename or remove the user's folder in it.
TEST_F(FreedesktopTrashTest, AVolumesSharedTrashIsUsedOnlyWhenItIsSticky) {
    makeFile(volume + "/first");
    makeFile(volume + "/second");
    QDir().mkpath(QFile::decodeName(volume + "/.Trash"));

    ::chmod((volume + "/.Trash").constData(), 0777);
    const auto unsafe = trash().moveToTrash(volume + "/first");
    ::chmod((volume + "/.Trash").constData(), 01777);
    const auto shared = trash().moveToTrash(volume + "/second");

    EXPECT_EQ(unsafe.trashedPath, volume + "/.Trash-" + uid + "/files/first");
    EXPECT_EQ(shared.trashedPath, volume + "/.Trash/" + uid + "/files/second");
    // By now `.Trash` is sticky and both folders have been used, so both are reported, the shared
    // one first. Items sent to the fallback earlier stay reachable.
    EXPECT_EQ(trash().trashFolders(), (QList<QByteArray>{volume + "/.Trash/" + uid, volume + "/.Trash-" + uid}));
}

TEST_F(FreedesktopTrashTest, AnItemThatCannotGoLeavesNoRecordBehind) {
    const auto missing = trash().moveToTrash(items + "/missing");
    const auto relative = trash().moveToTrash("relative/name");

    EXPECT_FALSE(missing.succeeded());
    EXPECT_TRUE(missing.trashedPath.isEmpty());
    // The message has to name the item, so that a user can tell which one failed.
    EXPECT_TRUE(missing.error.contains(QStringLiteral("missing")));
    EXPECT_FALSE(relative.succeeded());
    // An info folder that was never made lists as empty too, so this holds whether the refusal
    // comes before or after the folders are created.
    EXPECT_TRUE(QDir(QFile::decodeName(data + "/Trash/info")).entryList(QDir::Files).isEmpty());
}

TEST_F(FreedesktopTrashTest, EveryTrashOfTheUserIsCountedAndEmptied) {
    // Nothing has been trashed yet and the folders do not exist; that counts as zero and is no
    // error.
    EXPECT_EQ(trash().countItems(), 0);
    makeFile(items + "/one");
    makeFile(volume + "/two");
    // Two levels, because removing `file` takes write permission on `deep`, and removing `deep`
    // takes it on `locked`. Both lose that permission below, so emptying has to deal with it at
    // each depth.
    QDir().mkpath(QFile::decodeName(items + "/locked/deep"));
    makeFile(items + "/locked/deep/file");
    ASSERT_TRUE(trash().moveToTrash(items + "/one").succeeded());
    ASSERT_TRUE(trash().moveToTrash(volume + "/two").succeeded());
    ASSERT_TRUE(trash().moveToTrash(items + "/locked").succeeded());
    // A trashed folder keeps its modes; a read-only one must still go.
    ::chmod((data + "/Trash/files/locked/deep").constData(), 0500);
    ::chmod((data + "/Trash/files/locked").constData(), 0500);
    // A dangling link is an item like any other.
    ::symlink("/nonexistent", (data + "/Trash/files/link").constData());

    // The four are `one`, `two`, `locked` and `link`. What lies inside `locked` does not add to
    // the count, and `link` counts although it has no record.
    EXPECT_EQ(trash().countItems(), 4);
    // The home trash comes before the volumes.
    EXPECT_EQ(trash().filesFolders(), (QList<QByteArray>{data + "/Trash/files", volume + "/.Trash-" + uid + "/files"}));
    EXPECT_EQ(trash().emptyAll(), std::nullopt);

    EXPECT_EQ(trash().countItems(), 0);
    EXPECT_TRUE(QDir(QFile::decodeName(data + "/Trash/info")).isEmpty());
    EXPECT_TRUE(QDir(QFile::decodeName(volume + "/.Trash-" + uid + "/info")).isEmpty());
}

// Dot-names have no extension: the second of a name takes its number at the end.
TEST_F(FreedesktopTrashTest, ASecondItemOfTheSameDotNameTakesTheNextNumber) {
    QDir().mkpath(QFile::decodeName(items + "/one"));
    QDir().mkpath(QFile::decodeName(items + "/two"));
    makeFile(items + "/one/.profile", "first");
    makeFile(items + "/two/.profile", "second");

    const auto first = trash().moveToTrash(items + "/one/.profile");
    const auto second = trash().moveToTrash(items + "/two/.profile");

    EXPECT_EQ(first.trashedPath, data + "/Trash/files/.profile");
    // The leading dot of `.profile` starts no extension. If it did, the name would be split before
    // it and the second item would become `.2.profile`.
    EXPECT_EQ(second.trashedPath, data + "/Trash/files/.profile.2");
    EXPECT_EQ(readAll(second.trashedPath), "second");
    EXPECT_TRUE(exists(data + "/Trash/info/.profile.2.trashinfo"));
}

// A shortened name keeps an extension of up to 32 bytes, dot included; a longer one is part of the name.
TEST_F(FreedesktopTrashTest, AShortenedNameKeepsAnExtensionUpToTheLimitAndNoLonger) {
    struct Case {
        QByteArray extension;
        QByteArray trashedName;
    };
    // Both lengths include the dot: 1 + 31 = 32 bytes is just within the limit, 1 + 32 = 33 is
    // just past it.
    const QByteArray atLimit = '.' + QByteArray(31, 'e');
    const QByteArray pastLimit = '.' + QByteArray(32, 'e');
    const QByteArray stem(220, 's');
    // Both names exceed 245 bytes. At the limit, 220 + 32 = 252, so the stem shrinks to 213 and
    // the extension stays whole. Past it, 220 + 33 = 253 is cut from the end, which leaves the
    // 220-byte stem, the dot and 24 of the 32 letters.
    const QList<Case> cases{
        {atLimit, QByteArray(245 - 32, 's') + atLimit},
        {pastLimit, (stem + pastLimit).left(245)},
    };
    for (const Case& each : cases) {
        const QByteArray path = items + '/' + stem + each.extension;
        makeFile(path);
        const auto outcome = trash().moveToTrash(path);
        ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
        EXPECT_EQ(outcome.trashedPath, data + "/Trash/files/" + each.trashedName) << each.extension.size();
    }
}

// When emptying, an item that cannot be removed stays with its record, so it can still be restored; the others go.
TEST_F(FreedesktopTrashTest, AnItemThatCannotBeRemovedWhenEmptyingKeepsItsRecord) {
    // The file that cannot be removed sits one level down, so the trashed folder around it has to
    // survive as well, and with it the folder's record.
    QDir().mkpath(QFile::decodeName(items + "/stuck"));
    makeFile(items + "/stuck/locked");
    makeFile(items + "/free");
    ASSERT_TRUE(trash().moveToTrash(items + "/stuck").succeeded());
    ASSERT_TRUE(trash().moveToTrash(items + "/free").succeeded());
    const QByteArray locked = data + "/Trash/files/stuck/locked";
    // The immutable flag stops even root from unlinking the file, which mode bits would not do. A
    // non-zero result means the flag could not be set, and then there is nothing to test.
    if (std::system(("chattr +i '" + locked + "' 2>/dev/null").constData()) != 0) {
        GTEST_SKIP() << "chattr +i needs root on an ext file system";
    }

    const auto error = trash().emptyAll();
    // Cleared before the first check, because a failing ASSERT would leave the function and the
    // file would stay impossible to delete.
    std::system(("chattr -i '" + locked + "'").constData());

    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("locked"))) << error->toStdString();
    EXPECT_TRUE(exists(locked));
    EXPECT_TRUE(exists(data + "/Trash/info/stuck.trashinfo"));
    // One failure does not end the emptying: `free` goes together with its record.
    EXPECT_FALSE(exists(data + "/Trash/files/free"));
    EXPECT_FALSE(exists(data + "/Trash/info/free.trashinfo"));
}

// A volume's trash is the user's alone, or it is no trash: not trashed into, not counted, and nothing in it is
// emptied, whatever another user planted there.
TEST_F(FreedesktopTrashTest, AVolumeTrashThatIsNotTheUsersAloneIsNeitherUsedNorEmptied) {
    // `spoil` gets the path of a trash that is in order and breaks one condition on it.
    struct Case {
        const char* what;
        std::function<void(const QByteArray& trash)> spoil;
    };
    // Laid out like a trash, with `files` and `info`, so that following the link would find
    // something to empty. It is checked once more after the loop.
    const QByteArray elsewhere = root + "/elsewhere";
    QDir().mkpath(QFile::decodeName(elsewhere + "/files/planted"));
    QDir().mkpath(QFile::decodeName(elsewhere + "/info"));
    makeFile(elsewhere + "/files/planted/precious");
    QList<Case> cases{
        {"open to others", [](const QByteArray& trash) { ::chmod(trash.constData(), 0755); }},
        {"a link to a folder of the user",
         [&elsewhere](const QByteArray& trash) {
             QDir(QFile::decodeName(trash)).removeRecursively();
             ::symlink(elsewhere.constData(), trash.constData());
         }},
    };
    // Giving files away takes root, so this case joins the list only then. The empty string in its
    // list stands for the trash folder itself.
    if (::geteuid() == 0) {
        cases.append(
            {"owned by another user", [](const QByteArray& trash) {
                 for (const char* inside : {"", "/files", "/info", "/files/planted", "/files/planted/precious"}) {
                     ::chown((trash + inside).constData(), 65534, 65534);
                 }
             }});
    }
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const QByteArray own = volume + "/.Trash-" + uid;
        // A link left by the case before is removed itself, never what it points to.
        if (::unlink(own.constData()) != 0) {
            QDir(QFile::decodeName(own)).removeRecursively();
        }
        // Rebuilt for each case with mode 0700, so what `spoil` does is the reason for the refusal
        // and not something left by the case before.
        QDir().mkpath(QFile::decodeName(own + "/files/planted"));
        QDir().mkpath(QFile::decodeName(own + "/info"));
        ::chmod(own.constData(), 0700);
        makeFile(own + "/files/planted/precious");
        each.spoil(own);
        makeFile(volume + "/item");

        const auto outcome = trash().moveToTrash(volume + "/item");

        // The move fails outright and the item stays in place; it is not sent to the home trash
        // instead.
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_TRUE(exists(volume + "/item"));
        EXPECT_EQ(trash().trashFolders(), QList<QByteArray>{});
        EXPECT_EQ(trash().countItems(), 0);
        // A trash that is passed over is no failure of emptying, so no error is reported.
        EXPECT_EQ(trash().emptyAll(), std::nullopt);
        // In the link case this path runs through the link and reaches the file in `elsewhere`.
        EXPECT_TRUE(exists(own + "/files/planted/precious"));
        ::unlink((volume + "/item").constData());
    }
    EXPECT_TRUE(exists(elsewhere + "/files/planted/precious"));
}

// Only root may own the shared trash: whoever else owns it could take the user's folder in it away.
TEST_F(FreedesktopTrashTest, ASharedTrashNotOwnedByRootIsPassedOver) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the shared trash to another user";
    }
    // The user's own folder in the shared trash is made ready with mode 0700, which leaves the
    // owner of `.Trash` as the one thing that rules it out.
    QDir().mkpath(QFile::decodeName(volume + "/.Trash/" + uid + "/files"));
    ::chmod((volume + "/.Trash").constData(), 01777);
    ::chmod((volume + "/.Trash/" + uid).constData(), 0700);
    ASSERT_EQ(::chown((volume + "/.Trash").constData(), 65534, 65534), 0);
    makeFile(volume + "/.Trash/" + uid + "/files/kept");
    makeFile(volume + "/item");

    const auto outcome = trash().moveToTrash(volume + "/item");

    // Passing over the shared trash is no failure: the item goes to the user's own folder on the
    // same volume.
    EXPECT_EQ(outcome.trashedPath, volume + "/.Trash-" + uid + "/files/item");
    EXPECT_EQ(trash().trashFolders(), QList<QByteArray>{volume + "/.Trash-" + uid});
    EXPECT_EQ(trash().emptyAll(), std::nullopt);
    EXPECT_TRUE(exists(volume + "/.Trash/" + uid + "/files/kept"));
}

TEST_F(FreedesktopTrashTest, APathHoldingANulIsRefused) {
    makeFile(items + "/victim");

    // The length is given because a plain literal would end at the NUL: 7 bytes for `/victim`, 1
    // for the NUL, 4 for `.txt`. Cut at the NUL, the path would name the existing `victim`, and
    // the wrong file would be trashed.
    const auto outcome = trash().moveToTrash(items + QByteArray("/victim\0.txt", 12));

    EXPECT_FALSE(outcome.succeeded());
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("NUL"))) << outcome.error.toStdString();
    EXPECT_TRUE(exists(items + "/victim"));
    EXPECT_FALSE(exists(data + "/Trash/info/victim.trashinfo"));
}

// Two users of a volume both can write: the other plants a trash in the user's name and swaps an item in it
// between a folder and a link to the user's private folder. The user's Empty Trash takes no trash it does not
// own, so nothing of the user's is opened up or removed.
TEST(FreedesktopTrashOfTwoUsersTest, AnotherUsersPlantedTrashIsLeftAloneByTheUsersEmptyTrash) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as two users";
    }
    constexpr uid_t user = 4242;
    constexpr uid_t other = 65534;
    const QByteArray here = bytes(TestEnvironment::makeScratchFolderForOtherUsers(QStringLiteral("planted-trash")));
    const QByteArray data = here + "/home/.local/share";
    const QByteArray volume = here + "/volume";
    const QByteArray mine = here + "/mine";
    QDir().mkpath(QFile::decodeName(data));
    QDir().mkpath(QFile::decodeName(volume));
    // `docs` also exists in the planted folder. A removal that listed that folder and then went
    // through the link would find a `docs` here to delete.
    QDir().mkpath(QFile::decodeName(mine + "/docs"));
    makeFile(mine + "/secret");
    ASSERT_EQ(::chmod((mine + "/secret").constData(), 0600), 0);
    ASSERT_EQ(::chmod(mine.constData(), 0700), 0);
    // The child process works as this user, so the user has to own the way to the data folder as
    // well as the private files.
    for (const QByteArray& path :
         {here + "/home", here + "/home/.local", data, mine, mine + "/docs", mine + "/secret"}) {
        ASSERT_EQ(::chown(path.constData(), user, user), 0);
    }
    // Any user may create entries here, but the sticky bit keeps them from removing those of
    // others, as in a shared temporary folder.
    ASSERT_EQ(::chmod(volume.constData(), 01777), 0);
    const QByteArray planted = volume + "/.Trash-" + QByteArray::number(user);

    {
        // A folder its owner keeps closed, and a link to the user's folder, trade places over and over.
        testing::OtherUser swapper(other, [&] {
            const QByteArray files = planted + "/files";
            // This body is run again and again, so mkdir succeeding marks the first round. The
            // chmod calls follow because the umask may have taken bits from the mode given to
            // mkdir.
            if (::mkdir(planted.constData(), 0777) == 0) {
                ::chmod(planted.constData(), 0777);
                ::mkdir(files.constData(), 0777);
                ::chmod(files.constData(), 0777);
                ::mkdir((planted + "/info").constData(), 0777);
            }
            const QByteArray item = files + "/x";
            const QByteArray swap = files + "/swap";
            struct stat status {};
            // The first round finds neither name and makes the folder as `x`. The next step then
            // puts the link at whichever name is still free, here `swap`. Later rounds find both
            // and merely exchange them, in one step, so neither name is ever absent in between.
            if (::lstat(item.constData(), &status) != 0 && ::lstat(swap.constData(), &status) != 0) {
                ::mkdir(item.constData(), 0755);
                ::mkdir((item + "/docs").constData(), 0755);
                ::chmod(item.constData(), 0070);
            }
            if (::lstat(item.constData(), &status) != 0 || ::lstat(swap.constData(), &status) != 0) {
                ::symlink(mine.constData(),
                          ::lstat(item.constData(), &status) != 0 ? item.constData() : swap.constData());
            }
            ::renameat2(AT_FDCWD, item.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
        });
        // The other user's trash stands before the user empties.
        for (struct stat status{}; ::lstat((planted + "/files/swap").constData(), &status) != 0;) {
            std::this_thread::yield();
        }
        // The identity is changed in a child, so the test process keeps root for the checks below.
        // The child leaves through _exit, which runs no destructors of objects copied from the
        // parent.
        const pid_t child = ::fork();
        if (child == 0) {
            testing::becomeUser(user);
            const FreedesktopTrash trash(testing::scratchTrashPlaces(data, {volume}));
            // One pass would seldom meet the moment of an exchange; many rounds give it many
            // chances. The results are ignored, as what counts is the state of the user's folder
            // afterwards.
            for (int round = 0; round < 2000; ++round) {
                trash.emptyAll();
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that crashed or stopped early would leave the folder untouched and let the
        // checks below pass without having tested anything.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    struct stat secret {};
    ASSERT_EQ(::lstat((mine + "/secret").constData(), &secret), 0);
    // The mask takes in the set-id and sticky bits too. Emptying may have to open closed folders
    // before removing them, and a changed mode here would show that this went through the link.
    EXPECT_EQ(secret.st_mode & 07777, 0600u);
    struct stat folder {};
    ASSERT_EQ(::lstat(mine.constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_TRUE(exists(mine + "/docs"));
}

// Only the path is compared; nothing is moved to or emptied from this trash.
TEST_F(FreedesktopTrashTest, TheSessionsHomeTrashIsInTheDataFolder) {
    EXPECT_EQ(FreedesktopTrash::sessionPlaces().homeTrash,
              bytes(TestEnvironment::home() + QStringLiteral("/.local/share/Trash")));
}

} // namespace
} // namespace tarrowin
