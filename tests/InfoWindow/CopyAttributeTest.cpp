/*
 * Checks the texts that the Info window's copy commands produce, on files prepared with known
 * contents, codes, dates and a hand-built resource fork. Most tests ask for the text of an
 * attribute directly, where nullopt means there is nothing to copy. One test runs the whole
 * command and looks at the clipboard instead.
 */
#include "InfoWindow/CopyAttribute.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/DateHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace tarrowin::testing {
namespace {

// A classic resource fork holding one 'vers' resource with the given short and long version texts.
QByteArray versionFork(const QByteArray& shortVersion, const QByteArray& longVersion) {
    // The length is given because the bytes include zeros, at which a plain C string would end.
    QByteArray payload("\x01\x20\x80\x00\x00\x00", 6);
    // Each text is preceded by one byte with its length, so it can have at most 255 bytes. With
    // the texts used below the payload has 6 + 1 + 3 + 1 + 17 = 28 bytes.
    payload += char(shortVersion.size()) + shortVersion + char(longVersion.size()) + longVersion;
    // Numbers in a resource fork are stored with the highest byte first, whatever the machine's
    // own order.
    const auto be32 = [](QByteArray& out, quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += char((value >> shift) & 0xFF);
        }
    };
    const auto be16 = [](QByteArray& out, quint16 value) {
        out += char(value >> 8);
        out += char(value & 0xFF);
    };
    QByteArray data;
    // A resource's data starts with its own length in four bytes, so a payload of 28 bytes takes
    // 32.
    be32(data, static_cast<quint32>(payload.size()));
    data += payload;
    const quint32 dataOffset = 256;
    const quint32 mapOffset = dataOffset + static_cast<quint32>(data.size());
    // Must equal the number of bytes appended to the map below: 28 up to the type list, 10 for
    // that list and 12 for the one reference.
    const quint32 mapLength = 50;
    QByteArray header;
    be32(header, dataOffset);
    be32(header, mapOffset);
    be32(header, static_cast<quint32>(data.size()));
    be32(header, mapLength);
    // The map begins with a copy of the 16 header bytes. The 12 bytes that follow bring it to 28,
    // which is the type list's offset.
    QByteArray map = header;
    be32(map, 0);  // next map handle
    be16(map, 0);  // file reference
    be16(map, 0);  // attributes
    be16(map, 28); // type list, from the map's start
    be16(map, 50); // name list, from the map's start
    // Counts in the map are stored as one less than the number, so 0 means one here and for the
    // resources below.
    be16(map, 0);  // one type
    map += "vers";
    be16(map, 0);               // one resource
    be16(map, 10);              // its reference list, from the type list's start
    be16(map, 1);               // id
    be16(map, 0xFFFF);          // no name
    map += '\0';                // attributes
    map += QByteArray(3, '\0'); // data at offset 0
    be32(map, 0);               // handle
    // The 16 header bytes and 240 zeros reach offset 256, where the header says the data starts.
    // With 32 bytes of data the map lies at 288 and the fork ends at 338.
    QByteArray fork = header + QByteArray(240, '\0') + data + map;
    return fork;
}

class CopyAttributeTest : public InfoWindowFixture {
protected:
    static std::optional<QString> copied(CopyableAttribute attribute, const Path& item) {
        return CopyAttribute::text(attribute, item);
    }
};

TEST_F(CopyAttributeTest, CopiesPathsInSlashAndColonForms) {
    FileSystem& fileSystem = FileSystems::defaultSystem();
    const QString location = file("a.txt");
    const Path item = pathOf(location);
    const QString volume = item.volume();
    // Skipping empty parts drops the one before the leading slash. A file /tmp/x/a.txt on a volume
    // V thus gives V:tmp:x:a.txt, and V:tmp:x for its parent.
    const QStringList components = QString(location).split('/', Qt::SkipEmptyParts);
    const QString folderColons = QStringList(components.mid(0, components.size() - 1)).join(':');

    EXPECT_EQ(copied(CopyableAttribute::path, item), location);
    EXPECT_EQ(copied(CopyableAttribute::hfsPath, item), volume + ':' + components.join(':'));
    EXPECT_EQ(copied(CopyableAttribute::parent, item), folder);
    EXPECT_EQ(copied(CopyableAttribute::hfsParent, item), volume + ':' + folderColons);

    // The root has no folder above it and counts as its own parent. Its colon form is the bare
    // volume name, without a colon at the end.
    const Path root = fileSystem.rootPath();
    EXPECT_EQ(copied(CopyableAttribute::path, root), QStringLiteral("/"));
    EXPECT_EQ(copied(CopyableAttribute::hfsPath, root), root.volume());
    EXPECT_EQ(copied(CopyableAttribute::parent, root), QStringLiteral("/"));
    EXPECT_EQ(copied(CopyableAttribute::hfsParent, root), root.volume());
}

TEST_F(CopyAttributeTest, NeverCopiesForkSizesOrTheBackupDate) {
    const Path item = pathOf(file("item"));
    // A known text that must survive both commands; an emptied clipboard would fail the comparison
    // too.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    for (const CopyableAttribute attribute : {CopyableAttribute::forkSizes, CopyableAttribute::backupDate}) {
        InfoWindowState state;
        state.react(Initialized({item}));
        CopyAttribute(attribute).execute(state, InfoWindowStore::create(state));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // The same steps with an attribute that can be copied do replace the text, which shows that
    // the checks above could have failed.
    InfoWindowState state;
    state.react(Initialized({item}));
    CopyAttribute(CopyableAttribute::path).execute(state, InfoWindowStore::create(state));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), item.url().path());
}

TEST_F(CopyAttributeTest, CopiesTheTextsOfTheShownItem) {
    const QString location = file("item", QByteArray(1234, 'x'));
    setCodes(location, "TEXT", "ttxt");
    const QByteArray fork = versionFork("1.2", "1.2, by its maker");
    // Stored as an extended attribute of the file, the place from which the version and the fork's
    // size are expected to be read.
    ASSERT_EQ(::setxattr(QFile::encodeName(location).constData(), "user.com.apple.ResourceFork", fork.constData(),
                         static_cast<size_t>(fork.size()), 0),
              0);
    // Set after the contents are written, since writing them would move the modification time. The
    // file has to be open for its time to be set.
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    QFile touched(location);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(modified, QFileDevice::FileModificationTime));
    touched.close();
    const Path item = pathOf(location);
    const auto finder = item.fileSystem().finderAttributes(item);
    ASSERT_TRUE(finder);

    EXPECT_EQ(copied(CopyableAttribute::kindDescription, item), finder->kind());
    EXPECT_EQ(copied(CopyableAttribute::shortVersion, item), QStringLiteral("1.2"));
    // The long text in the fork is longer than this, but the copied long version is expected to be
    // 1.2 as well.
    EXPECT_EQ(copied(CopyableAttribute::longVersion, item), QStringLiteral("1.2"));
    EXPECT_EQ(copied(CopyableAttribute::modifiedDate, item),
              DateHelpers::string(modified, DateStyle::Medium, DateStyle::Medium));
    EXPECT_EQ(copied(CopyableAttribute::fileType, item), QStringLiteral("TEXT"));
    EXPECT_EQ(copied(CopyableAttribute::creator, item), QStringLiteral("ttxt"));
    const auto size = copied(CopyableAttribute::sizeInfo, item);
    ASSERT_TRUE(size);
    EXPECT_TRUE(size->endsWith(QStringLiteral(" bytes"))) << size->toStdString();
    // The total counts every fork.
    EXPECT_EQ(QString(*size).remove(QRegularExpression("[^0-9]")), QString::number(1234 + fork.size()));
}

TEST_F(CopyAttributeTest, CopiesNothingForWhatAnItemLacks) {
    // A file that exists but was given neither codes nor a resource fork.
    const Path plain = pathOf(file("plain"));
    for (const CopyableAttribute attribute :
         {CopyableAttribute::shortVersion, CopyableAttribute::fileType, CopyableAttribute::creator}) {
        EXPECT_EQ(copied(attribute, plain), std::nullopt);
    }
    // The path of a file that was never created. Its size still yields a text to copy, while the
    // other attributes yield nothing.
    const Path gone = pathOf(QDir(folder).filePath("gone"));
    EXPECT_EQ(copied(CopyableAttribute::sizeInfo, gone), QStringLiteral("Unknown File Size"));
    for (const CopyableAttribute attribute : {CopyableAttribute::kindDescription, CopyableAttribute::modifiedDate,
                                              CopyableAttribute::createdDate, CopyableAttribute::fileType}) {
        EXPECT_EQ(copied(attribute, gone), std::nullopt);
    }
}

} // namespace
} // namespace tarrowin::testing
