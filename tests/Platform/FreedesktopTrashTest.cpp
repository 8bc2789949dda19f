#include "Platform/FreedesktopTrash.h"

#include "Helpers/ScratchTrash.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {
namespace {

using testing::TestEnvironment;

QByteArray bytes(const QString& path) { return QFile::encodeName(path); }

void makeFile(const QByteArray& path, const QByteArray& contents = "contents") {
    // Through the bytes, so names that are not UTF-8 stay as they are.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0) << path.constData();
    ASSERT_EQ(::write(descriptor, contents.constData(), size_t(contents.size())), contents.size());
    ::close(descriptor);
}

bool exists(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

QByteArray readAll(const QByteArray& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

class FreedesktopTrashTest : public ::testing::Test {
protected:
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
    FreedesktopTrash trash() const { return FreedesktopTrash(testing::scratchTrashPlaces(data, {volume})); }
};

TEST_F(FreedesktopTrashTest, HomeItemsGoToTheHomeTrashWithARecordEachDesktopCanRestoreFrom) {
    const QByteArray file = items + "/a \"quoted\" name%.txt";
    makeFile(file);
    const QByteArray folder = items + "/folder";
    QDir().mkpath(QFile::decodeName(folder + "/inside"));

    const auto fileOutcome = trash().moveToTrash(file);
    const auto folderOutcome = trash().moveToTrash(folder + "/");

    ASSERT_TRUE(fileOutcome.succeeded()) << fileOutcome.error.toStdString();
    ASSERT_TRUE(folderOutcome.succeeded()) << folderOutcome.error.toStdString();
    EXPECT_EQ(fileOutcome.trashedPath, data + "/Trash/files/a \"quoted\" name%.txt");
    EXPECT_EQ(folderOutcome.trashedPath, data + "/Trash/files/folder");
    EXPECT_FALSE(exists(file));
    EXPECT_TRUE(exists(folderOutcome.trashedPath + "/inside"));
    EXPECT_EQ(readAll(fileOutcome.trashedPath), "contents");

    const QString record = QString::fromLatin1(readAll(data + "/Trash/info/a \"quoted\" name%.txt.trashinfo"));
    const QRegularExpression format(QStringLiteral(
        "^\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$"));
    const auto match = format.match(record);
    ASSERT_TRUE(match.hasMatch()) << record.toStdString();
    EXPECT_EQ(QByteArray::fromPercentEncoding(match.captured(1).toLatin1()), file);
    EXPECT_FALSE(match.captured(1).contains(QLatin1Char(' ')));
    EXPECT_TRUE(exists(data + "/Trash/info/folder.trashinfo"));
}

TEST_F(FreedesktopTrashTest, ANameTakenInTheTrashIsNeverReplaced) {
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
    EXPECT_EQ(second.trashedPath, data + "/Trash/files/report.2.txt");
    EXPECT_EQ(third.trashedPath, data + "/Trash/files/README.2");
    EXPECT_EQ(readAll(first.trashedPath), "first");
    EXPECT_EQ(readAll(second.trashedPath), "second");
    EXPECT_EQ(readAll(data + "/Trash/files/README"), "stale");
    EXPECT_TRUE(exists(data + "/Trash/info/report.2.txt.trashinfo"));
    EXPECT_FALSE(exists(data + "/Trash/info/README.trashinfo"));
}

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
        makeFile(path, path.right(12));
    }

    QList<QByteArray> trashedNames;
    for (const QByteArray& path : paths) {
        const auto outcome = trash().moveToTrash(path);
        ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
        const QByteArray trashedName = outcome.trashedPath.mid(outcome.trashedPath.lastIndexOf('/') + 1);
        trashedNames.append(trashedName);
        EXPECT_LE(trashedName.size() + qsizetype(sizeof(".trashinfo") - 1), 255);
        EXPECT_EQ(readAll(outcome.trashedPath), path.right(12));
        EXPECT_TRUE(QString::fromUtf8(trashedName).toUtf8() == trashedName) << "a character was cut in two";
        const QByteArray record = readAll(data + "/Trash/info/" + trashedName + ".trashinfo");
        EXPECT_TRUE(record.contains("\nPath=" + path.toPercentEncoding("/") + "\n")) << record.constData();
    }
    EXPECT_EQ(trashedNames.at(0), QByteArray(241, 'a') + ".txt");
    EXPECT_EQ(trashedNames.at(1), QByteArray(240, 'a') + ".txt");
    EXPECT_EQ(trashedNames.at(3), QByteArray(239, 'a') + ".2.txt");
    EXPECT_EQ(trashedNames.at(2), QByteArray(245, 'b'));
}

TEST_F(FreedesktopTrashTest, ItemsOfAnotherVolumeGoToThatVolumesTrashWithPathsFromItsTop) {
    QDir().mkpath(QFile::decodeName(volume + "/photos"));
    const QByteArray name = "caf\xe9 raw"; // not UTF-8: the bytes must survive
    makeFile(volume + "/photos/" + name);

    const auto outcome = trash().moveToTrash(volume + "/photos/" + name);

    ASSERT_TRUE(outcome.succeeded()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.trashedPath, volume + "/.Trash-" + uid + "/files/" + name);
    struct stat status {};
    ASSERT_EQ(::lstat((volume + "/.Trash-" + uid).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const QByteArray record = readAll(volume + "/.Trash-" + uid + "/info/" + name + ".trashinfo");
    EXPECT_TRUE(record.contains("\nPath=photos/caf%E9%20raw\n")) << record.constData();
    EXPECT_FALSE(exists(data + "/Trash/files"));
}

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
    EXPECT_EQ(trash().trashFolders(),
              (QList<QByteArray>{volume + "/.Trash/" + uid, volume + "/.Trash-" + uid}));
}

TEST_F(FreedesktopTrashTest, AnItemThatCannotGoLeavesNoRecordBehind) {
    const auto missing = trash().moveToTrash(items + "/missing");
    const auto relative = trash().moveToTrash("relative/name");

    EXPECT_FALSE(missing.succeeded());
    EXPECT_TRUE(missing.trashedPath.isEmpty());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("missing")));
    EXPECT_FALSE(relative.succeeded());
    EXPECT_TRUE(QDir(QFile::decodeName(data + "/Trash/info")).entryList(QDir::Files).isEmpty());
}

TEST_F(FreedesktopTrashTest, EveryTrashOfTheUserIsCountedAndEmptied) {
    EXPECT_EQ(trash().countItems(), 0);
    makeFile(items + "/one");
    makeFile(volume + "/two");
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

    EXPECT_EQ(trash().countItems(), 4);
    EXPECT_EQ(trash().filesFolders(), (QList<QByteArray>{data + "/Trash/files", volume + "/.Trash-" + uid + "/files"}));
    EXPECT_EQ(trash().emptyAll(), std::nullopt);

    EXPECT_EQ(trash().countItems(), 0);
    EXPECT_TRUE(QDir(QFile::decodeName(data + "/Trash/info")).isEmpty());
    EXPECT_TRUE(QDir(QFile::decodeName(volume + "/.Trash-" + uid + "/info")).isEmpty());
}

TEST_F(FreedesktopTrashTest, TheSessionsHomeTrashIsInTheDataFolder) {
    EXPECT_EQ(FreedesktopTrash::sessionPlaces().homeTrash,
              bytes(TestEnvironment::home() + QStringLiteral("/.local/share/Trash")));
}

} // namespace
} // namespace tarrowin
