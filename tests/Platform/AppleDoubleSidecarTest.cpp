/*
 * Checks how AppleDouble sidecars are parsed, found beside their items and used by an item's
 * attribute reader. Input comes from stored fixtures and from bytes built and then damaged on
 * purpose. A bad header or entry table makes parse() return nothing, while a bad value is left out
 * and the rest kept. The values kept may not add up to more than the sidecar's own size. The
 * reader parses a sidecar once and answers later questions from memory.
 */
#include "Platform/AppleDoubleSidecar.h"

#include "Platform/AppleDoubleBuilder.h"
#include "Platform/ItemAttributeReader.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

// Finds the one fixture whose file name starts with the given number and an underscore. With no
// match, value(0) gives an empty string instead of reading past the list, and the expectations
// report the failure.
QByteArray fixture(const QString& name) {
    QDir folder(QStringLiteral(TARROWIN_FIXTURES_DIR "/appledouble"));
    const QStringList found = folder.entryList({name + QStringLiteral("_*")}, QDir::Files);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
    QFile file(folder.filePath(found.value(0)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(AppleDoubleSidecarTest, ReadsTheRealSidecarsAsTheyWereWritten) {
    // The attributes stand in the order in which the sidecar holds them, without the Finder
    // information and the fork. A row with no type and creator and zero flags expects no Finder
    // information at all.
    const struct {
        const char* fixture;
        QByteArray typeAndCreator;
        quint16 finderFlags;
        QList<QByteArray> attributes;
        qsizetype resourceForkSize;
    } cases[] = {
        {"01",
         {},
         0,
         {"com.apple.quarantine", "com.apple.metadata:kMDItemWhereFroms", "com.apple.lastuseddate#PS"},
         286},
        {"04", "TEXTR*ch", 0, {"com.macromates.caret"}, 0},
        {"05", "TEXTR*ch", 0, {}, 0},
        {"06",
         "TEXTsfri",
         0,
         {"com.apple.metadata:kMDItemFinderComment", "com.dropbox.attributes", "com.apple.lastuseddate#PS"},
         286},
        {"07",
         {},
         0x0010,
         {"com.apple.quarantine", "com.apple.metadata:kMDItemIsScreenCapture",
          "com.apple.metadata:kMDItemScreenCaptureGlobalRect", "com.apple.metadata:kMDItemScreenCaptureType"},
         286},
        {"08", "TEXTDmWr", 0, {"com.apple.metadata:_kMDItemUserTags"}, 286},
        {"09", "TEXTpdos", 0, {}, 575},
        {"10", QByteArray::fromHex("70B3DB07") + "pdos", 0, {}, 18063},
        {"11", "dImgdCpy", 0, {}, 359},
        {"12", {}, 0x4000, {}, 340647},
        {"13", {}, 0x0400, {}, 286},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fixture);
        const std::optional<AppleDoubleSidecar> sidecar = AppleDoubleSidecar::parse(fixture(testCase.fixture));
        ASSERT_TRUE(sidecar);
        const std::optional<QByteArray> finderInfo = sidecar->value(AppleDoubleSidecar::finderInfoName);
        // Finder information with nothing set has to be missing, not given as 32 zero bytes.
        if (testCase.typeAndCreator.isEmpty() && testCase.finderFlags == 0) {
            EXPECT_EQ(finderInfo, std::nullopt);
        } else {
            ASSERT_TRUE(finderInfo);
            ASSERT_EQ(finderInfo->size(), 32);
            // Bytes 0 to 7 hold type and creator, and bytes 8 and 9 the flags. Row 12 sets only a
            // flag, so it expects eight zero bytes followed by 0x4000.
            EXPECT_EQ(finderInfo->left(8),
                      testCase.typeAndCreator.isEmpty() ? QByteArray(8, '\0') : testCase.typeAndCreator);
            EXPECT_EQ(qFromBigEndian<quint16>(finderInfo->constData() + 8), testCase.finderFlags);
        }
        QList<QByteArray> names = sidecar->names();
        // The two entries are listed among the names as well; removing them leaves those of the
        // attribute block to compare.
        names.removeAll(AppleDoubleSidecar::finderInfoName);
        names.removeAll(AppleDoubleSidecar::resourceForkName);
        EXPECT_EQ(names, testCase.attributes);
        // A missing fork counts as size 0 here, so rows with 0 do not tell a missing fork from an
        // empty one.
        EXPECT_EQ(sidecar->value(AppleDoubleSidecar::resourceForkName).value_or(QByteArray()).size(),
                  testCase.resourceForkSize);
    }
}

TEST(AppleDoubleSidecarTest, GivesTheValuesOfTheAttributeBlock) {
    const std::optional<AppleDoubleSidecar> caret = AppleDoubleSidecar::parse(fixture("04"));
    ASSERT_TRUE(caret);
    EXPECT_EQ(caret->value("com.macromates.caret"), QByteArray("{column = 42; line = 6; }"));
    EXPECT_EQ(caret->value("com.apple.quarantine"), std::nullopt);

    // The entries' own values are never replaced by attributes of the block that bear their names.
    const std::optional<AppleDoubleSidecar> impostor = AppleDoubleSidecar::parse(testing::appleDoubleBytes(
        {}, {{"com.apple.ResourceFork", "fake fork"}, {"com.apple.FinderInfo", "fake information"}}));
    ASSERT_TRUE(impostor);
    // The builder was given no Finder information and no fork, so both entries are blank. The list
    // stays empty: blank entries are not listed, and the block's values do not fill in for them.
    EXPECT_EQ(impostor->names(), QList<QByteArray>());
    EXPECT_EQ(impostor->value(AppleDoubleSidecar::resourceForkName), std::nullopt);

    const std::optional<AppleDoubleSidecar> encoded = AppleDoubleSidecar::parse(fixture("02"));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->value("com.apple.TextEncoding"), QByteArray("utf-8;134217984"));
    const QList<QByteArray> names = encoded->names();
    // Four attributes in the block's order, then the fork, which comes last.
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names.mid(0, 3),
              QList<QByteArray>({"com.apple.quarantine", "com.apple.TextEncoding", "com.apple.lastuseddate#PS"}));
    EXPECT_TRUE(names[3].startsWith("com.apple.metadata:kMDLabel_")) << names[3].constData();
    EXPECT_EQ(encoded->value(names[3]).value_or(QByteArray()).size(), 89);
    EXPECT_EQ(names[4], AppleDoubleSidecar::resourceForkName);

    const std::optional<AppleDoubleSidecar> commented = AppleDoubleSidecar::parse(fixture("06"));
    ASSERT_TRUE(commented);
    const QByteArray comment = commented->value("com.apple.metadata:kMDItemFinderComment").value_or(QByteArray());
    // The value is handed out as stored, a binary property list with its "bplist00" mark, and not
    // as decoded text.
    EXPECT_TRUE(comment.startsWith("bplist00"));
    EXPECT_TRUE(comment.contains("http://liberatualma.com/"));
}

TEST(AppleDoubleSidecarTest, ReadsTheSidecarBesideAnItem) {
    const QString folder = testing::TestEnvironment::makeScratchFolder(QStringLiteral("sidecar-beside"));
    const QByteArray base = QFile::encodeName(folder);
    QFile sidecar(folder + QStringLiteral("/._notes.txt"));
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    sidecar.write(testing::appleDoubleBytes("TEXTttxt", {{"com.example.note", "kept"}}, "fork"));
    // Closing writes out what is still buffered; the copy and the reads below would otherwise miss
    // bytes.
    sidecar.close();
    ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("/folder")));
    ASSERT_TRUE(QFile::copy(sidecar.fileName(), folder + QStringLiteral("/._folder")));

    // The item notes.txt is never created: the lookup needs only the sidecar's file.
    EXPECT_EQ(AppleDoubleSidecar::attribute(base + "/notes.txt", "com.example.note"), QByteArray("kept"));
    EXPECT_EQ(AppleDoubleSidecar::attribute(base + "/notes.txt", AppleDoubleSidecar::resourceForkName),
              QByteArray("fork"));
    // The slash at the end has to be ignored, or the sidecar would be looked for inside the
    // folder.
    EXPECT_EQ(AppleDoubleSidecar::attribute(base + "/folder/", AppleDoubleSidecar::finderInfoName)
                  .value_or(QByteArray())
                  .left(8),
              QByteArray("TEXTttxt"));
    EXPECT_EQ(AppleDoubleSidecar::attribute(base + "/other.txt", "com.example.note"), std::nullopt);
    // A folder named like a sidecar is not one.
    ASSERT_TRUE(QDir().mkdir(folder + QStringLiteral("/._dir")));
    EXPECT_EQ(AppleDoubleSidecar::read(base + "/dir"), std::nullopt);

    EXPECT_EQ(AppleDoubleSidecar::sidecarPath("/a/b/name"), QByteArray("/a/b/._name"));
    EXPECT_EQ(AppleDoubleSidecar::sidecarPath("relative"), QByteArray("._relative"));
    // The root and ".." give no item name to put "._" before, so the path comes back empty.
    EXPECT_EQ(AppleDoubleSidecar::sidecarPath("/"), QByteArray());
    EXPECT_EQ(AppleDoubleSidecar::sidecarPath("/a/.."), QByteArray());
}

TEST(AppleDoubleSidecarTest, LeavesOutWhatReachesOutsideTheBytes) {
    // The second entry starts at 148, the values "one" and "two" at 173 and 176, and the fork at
    // 179; the whole is 183 bytes long.
    const QByteArray good =
        testing::appleDoubleBytes("TEXTttxt", {{"com.example.a", "one"}, {"com.example.b", "two"}}, "fork");
    // Overwrites four bytes of a copy, so each case has one damaged field and good stays as it is.
    const auto patched = [&](qsizetype at, quint32 value) {
        QByteArray bytes = good;
        qToBigEndian(value, bytes.data() + at);
        return bytes;
    };
    // Entry table: 26 + 12k; the attribute block starts at 84, its entries at 120.
    const qsizetype firstAttribute = 120;
    // Twenty bytes are fewer than the header's 26, so there is not even an entry count to read.
    EXPECT_EQ(AppleDoubleSidecar::parse(good.left(20)), std::nullopt);
    EXPECT_EQ(AppleDoubleSidecar::parse(patched(0, 0x00051600)), std::nullopt);
    {
        QByteArray manyEntries = good;
        // A table of 65,535 entries would need 26 + 12 * 65,535 = 786,446 bytes. An impossible
        // entry count rejects the whole sidecar, unlike an impossible attribute count below.
        qToBigEndian<quint16>(0xffff, manyEntries.data() + 24);
        EXPECT_EQ(AppleDoubleSidecar::parse(manyEntries), std::nullopt);
    }
    // One damaged field costs only what depends on it. Moving the Finder information to 183 - 8 =
    // 175 leaves 8 bytes of the 32, and the attributes go with it because their block lies in the
    // same entry. The attribute length 0xfffffffe is there for overflow: in 32 bits, 173 plus it
    // wraps to 171, which would seem to lie inside. The cut after 128 bytes loses every value, yet
    // still parses.
    const struct {
        const char* what;
        QByteArray bytes;
        QList<QByteArray> names;
    } cases[] = {
        {"fork offset past the end",
         patched(42, 0xfffffff0),
         {"com.apple.FinderInfo", "com.example.a", "com.example.b"}},
        {"fork length overflowing",
         patched(46, 0xffffffff),
         {"com.apple.FinderInfo", "com.example.a", "com.example.b"}},
        {"Finder information past the end",
         patched(30, static_cast<quint32>(good.size()) - 8),
         {"com.apple.ResourceFork"}},
        {"attribute value past the end",
         patched(firstAttribute, 0xffffff00),
         {"com.apple.FinderInfo", "com.example.b", "com.apple.ResourceFork"}},
        {"attribute length overflowing",
         patched(firstAttribute + 4, 0xfffffffe),
         {"com.apple.FinderInfo", "com.example.b", "com.apple.ResourceFork"}},
        {"huge attribute count",
         patched(84 + 32, 0x0000ffff),
         {"com.apple.FinderInfo", "com.example.a", "com.example.b", "com.apple.ResourceFork"}},
        {"truncated in the attribute table", good.left(firstAttribute + 8), {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const std::optional<AppleDoubleSidecar> sidecar = AppleDoubleSidecar::parse(testCase.bytes);
        ASSERT_TRUE(sidecar);
        EXPECT_EQ(sidecar->names(), testCase.names);
    }
}

// 65,535 attributes whose values all cover the whole sidecar of about 1.3 MB: copying each would ask for
// about 85 GB.
QByteArray sidecarOfOverlappingValues() {
    // Without attributes or a fork the builder gives exactly 84 + 36 = 120 bytes, so the entries
    // can be appended right behind the block's header.
    QByteArray bytes = testing::appleDoubleBytes({}, {});
    const qsizetype block = 84;
    qToBigEndian<quint16>(0xffff, bytes.data() + block + 34);
    bytes.truncate(block + 36);
    QList<qsizetype> entries;
    for (int index = 0; index < 0xffff; ++index) {
        const QByteArray name = "com.example." + QByteArray::number(index) + '\0';
        entries.append(bytes.size());
        bytes += QByteArray(11, '\0') + name;
        bytes[entries.last() + 10] = static_cast<char>(name.size());
        while (bytes.size() % 4 != 0) {
            bytes += '\0';
        }
    }
    // A second pass is needed because each length is the final size, which is known only when the
    // whole table is written. Offset 0 with that length makes each value the entire sidecar.
    for (const qsizetype entry : entries) {
        qToBigEndian<quint32>(0, bytes.data() + entry);
        qToBigEndian<quint32>(static_cast<quint32>(bytes.size()), bytes.data() + entry + 4);
    }
    // Entry 9 covers the whole file, entry 2 (the fork) is empty at the end.
    qToBigEndian<quint32>(static_cast<quint32>(bytes.size() - 50), bytes.data() + 34);
    qToBigEndian<quint32>(static_cast<quint32>(bytes.size()), bytes.data() + 42);
    return bytes;
}

TEST(AppleDoubleSidecarTest, ValuesTogetherNeverExceedTheSidecar) {
    const QByteArray bytes = sidecarOfOverlappingValues();
    // Makes sure the input is really large; a short one would not put the limit to the test.
    ASSERT_GT(bytes.size(), 1024 * 1024);
    const std::optional<AppleDoubleSidecar> sidecar = AppleDoubleSidecar::parse(bytes);
    ASSERT_TRUE(sidecar);
    // The first value fits the sidecar's size; the others would only repeat its bytes.
    EXPECT_EQ(sidecar->names(), QList<QByteArray>{"com.example.0"});
    // The first value uses up the whole allowance, so the second is refused although its range
    // lies inside the bytes too.
    EXPECT_EQ(sidecar->value("com.example.0").value_or(QByteArray()).size(), bytes.size());
    EXPECT_EQ(sidecar->value("com.example.1"), std::nullopt);

    // Values that share no bytes are all kept, up to the sidecar's size.
    const QByteArray fork(4000, 'f');
    // The attribute name occurs twice and the first value wins. The 32, 3000 and 4000 bytes that
    // are kept stay below the sidecar's size, so the limit drops nothing.
    const std::optional<AppleDoubleSidecar> full = AppleDoubleSidecar::parse(testing::appleDoubleBytes(
        "TEXTttxt", {{"com.example.a", QByteArray(3000, 'a')}, {"com.example.a", "again"}}, fork));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->names(), (QList<QByteArray>{"com.apple.FinderInfo", "com.example.a", "com.apple.ResourceFork"}));
    EXPECT_EQ(full->value("com.example.a"), QByteArray(3000, 'a'));
    EXPECT_EQ(full->value(AppleDoubleSidecar::resourceForkName), fork);
}

TEST(AppleDoubleSidecarTest, AnItemsReaderParsesItsSidecarOnce) {
    const QString folder = testing::TestEnvironment::makeScratchFolder(QStringLiteral("sidecar-once"));
    const QByteArray item = QFile::encodeName(folder) + "/notes.txt";
    // Creates the empty item; the temporary QFile closes it again at once.
    QFile(QFile::decodeName(item)).open(QIODevice::WriteOnly);
    QFile sidecar(folder + QStringLiteral("/._notes.txt"));
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    sidecar.write(testing::appleDoubleBytes("TEXTttxt", {{"com.apple.example", "kept"}}, "fork"));
    sidecar.close();

    ItemAttributeReader attributes(item);
    // The new item has no such attribute of its own, so the value comes from the sidecar, and this
    // first read is what loads it.
    EXPECT_EQ(attributes.read(QStringLiteral("com.apple.FinderInfo")).value_or(QByteArray()).left(8),
              QByteArray("TEXTttxt"));
    // Once read, the sidecar's file is not asked again for the item's other attributes.
    ASSERT_TRUE(QFile::remove(sidecar.fileName()));
    // The "user." prefix is dropped for the lookup, as the sidecar holds the plain name.
    EXPECT_EQ(attributes.read(QStringLiteral("user.com.apple.example")), QByteArray("kept"));
    EXPECT_EQ(attributes.sidecarValue(AppleDoubleSidecar::resourceForkName), QByteArray("fork"));
    EXPECT_EQ(attributes.read(QStringLiteral("com.example.other")), std::nullopt);
    // A new reader has nothing in memory and finds no file, which shows that the answers above
    // came from the first reader's kept sidecar.
    EXPECT_EQ(ItemAttributeReader(item).read(QStringLiteral("com.apple.example")), std::nullopt);
}

} // namespace
} // namespace tarrowin
