/*
 * Feeds hand-built property lists to the tag reader and checks the tags that come out. Fixture
 * tests write the synced preferences file under the test home and call finderLabels, which must
 * keep the file's order and turn label numbers into system colours, or fall back to the eight
 * system labels when the file is unusable. Parser tests skip the disk and pass bytes straight in.
 * The fixture tests share one path, so TearDown removes the file and the next test starts without
 * it.
 */
#include "Utilities/FinderLabels.h"

#include "Platform/PropertyListBuilder.h"
#include "Platform/WorkspaceLabels.h"
#include "Support/FinishesInTime.h"
#include "Support/TestEnvironment.h"
#include "Utilities/ColorNames.h"
#include "Utilities/FinderLabelsPreferences.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {
namespace {

// finderTags goes in unescaped as the value of FinderTags, so it must be one complete XML element,
// though not necessarily an array.
QByteArray syncedPreferences(const QByteArray& finderTags) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict><key>values</key><dict><key>FinderTagDict</key><dict>"
           "<key>value</key><dict><key>FinderTags</key>" +
           finderTags + "</dict></dict></dict></dict></plist>\n";
}

// A null label leaves out the l key. Otherwise label is a complete XML element, which lets callers
// pass a wrongly typed one, such as a string holding 6.
QByteArray tagEntry(const char* name, const char* label = nullptr) {
    QByteArray entry = QByteArray("<dict><key>n</key><string>") + name + "</string>";
    if (label != nullptr) {
        entry += QByteArray("<key>l</key>") + label;
    }
    return entry + "</dict>";
}

// Important and Red both carry label 6, so a filter that went by label instead of name would drop
// both.
const QByteArray tagArray = "<array>" + tagEntry("Work") + tagEntry("Important", "<integer>6</integer>") +
                            tagEntry("Textual", "<string>6</string>") + tagEntry("Red", "<integer>6</integer>") +
                            tagEntry("Urgent", "<integer>2</integer>") + "</array>";

// The same preferences in the binary form the Finder writes.
QByteArray binarySyncedPreferences() {
    plist_t tags = plist_new_array();
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "n", plist_new_string("Important"));
    plist_dict_set_item(entry, "l", plist_new_uint(6));
    plist_dict_set_item(entry, "v", plist_new_bool(0));
    // Adding a node to an array or dictionary hands it over to that container, so freeing root at
    // the end releases the whole tree.
    plist_array_append_item(tags, entry);
    plist_t value = plist_new_dict();
    plist_dict_set_item(value, "FinderTags", tags);
    plist_t tagDict = plist_new_dict();
    plist_dict_set_item(tagDict, "value", value);
    plist_t values = plist_new_dict();
    plist_dict_set_item(values, "FinderTagDict", tagDict);
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "values", values);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, because the library allocated them and they are released on the next line.
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

// Takes the colour from the workspace instead of a fixed hex value. labelNumber must have both a
// colour and a name, as 0 to 7 do.
Color systemColor(int labelNumber) {
    return Color(hexString(WorkspaceLabels::fileLabelColors().at(labelNumber)), *labelColorName(labelNumber));
}

class FinderLabelsTest : public ::testing::Test {
protected:
    void TearDown() override { QFile::remove(preferencesPath()); }

    static QString preferencesPath() {
        return testing::TestEnvironment::home() + QStringLiteral("/Library/SyncedPreferences/com.apple.finder.plist");
    }

    // A failed assertion returns from this helper alone and the calling test goes on. The file
    // closes on return, so the bytes are flushed before finderLabels reads them.
    static void writePreferences(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(testing::TestEnvironment::home() + QStringLiteral("/Library/SyncedPreferences")));
        QFile file(preferencesPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

TEST_F(FinderLabelsTest, TagsComeFromTheSyncedPreferencesInTheirOrder) {
    writePreferences(syncedPreferences(tagArray));

    const QList<FinderTag> expected{
        FinderTag(QStringLiteral("Work")),
        FinderTag(QStringLiteral("Important"), systemColor(6)),
        FinderTag(QStringLiteral("Textual")),
        FinderTag(QStringLiteral("Red"), systemColor(6)),
        FinderTag(QStringLiteral("Urgent"), systemColor(2)),
    };
    const auto tags = finderLabels(false);
    EXPECT_EQ(tags, expected);
    ASSERT_EQ(tags.size(), 5);
    EXPECT_EQ(tags[1].color()->name(), QStringLiteral("Red"));
    EXPECT_EQ(tags[4].color()->name(), QStringLiteral("Green"));
}

TEST_F(FinderLabelsTest, CustomOnlyDropsTagsNamedLikeASystemLabel) {
    writePreferences(syncedPreferences(tagArray));

    const QList<FinderTag> expected{
        FinderTag(QStringLiteral("Work")),
        FinderTag(QStringLiteral("Important"), systemColor(6)),
        FinderTag(QStringLiteral("Textual")),
        FinderTag(QStringLiteral("Urgent"), systemColor(2)),
    };
    EXPECT_EQ(finderLabels(true), expected);
}

TEST_F(FinderLabelsTest, BinaryPreferencesAreRead) {
    writePreferences(binarySyncedPreferences());
    EXPECT_EQ(finderLabels(false), QList<FinderTag>{FinderTag(QStringLiteral("Important"), systemColor(6))});
}

TEST_F(FinderLabelsTest, AnEmptyTagArrayIsNoReasonToFallBack) {
    writePreferences(syncedPreferences("<array/>"));
    EXPECT_TRUE(finderLabels(false).isEmpty());
    EXPECT_TRUE(finderLabels(true).isEmpty());
}

TEST_F(FinderLabelsTest, WithoutUsablePreferencesTheSystemLabelsStandIn) {
    const QList<QByteArray> unusable{
        QByteArray(),                                              // no file at all
        "not a property list",                                     //
        syncedPreferences("<string>Work</string>"),                // tags that are no array
        syncedPreferences("<array><string>Work</string></array>"), // an array of strings
    };
    const QStringList colourNames{QString(), "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange"};

    for (const auto& bytes : unusable) {
        SCOPED_TRACE(bytes.toStdString());
        // The first entry needs the file to be absent, so it has to stay first: later rounds
        // overwrite the file but do not remove it.
        if (!bytes.isEmpty()) {
            writePreferences(bytes);
        }
        const auto tags = finderLabels(false);
        ASSERT_EQ(tags.size(), 8);
        EXPECT_EQ(tags[0], FinderTag(QStringLiteral("None"), Color(QStringLiteral("#FFFFFF"), QString())));
        for (int index = 0; index < tags.size(); ++index) {
            EXPECT_EQ(tags[index].name(), WorkspaceLabels::fileLabels()[index]);
            ASSERT_TRUE(tags[index].color());
            EXPECT_EQ(tags[index].color()->name(), colourNames[index]);
            EXPECT_EQ(tags[index].color()->hex(), systemColor(index).hex());
        }
        EXPECT_TRUE(finderLabels(true).isEmpty());
    }
}

TEST_F(FinderLabelsTest, PreferencesThatAreAFifoAreNotWaitedOn) {
    ASSERT_TRUE(QDir().mkpath(testing::TestEnvironment::home() + QStringLiteral("/Library/SyncedPreferences")));
    const QByteArray fifo = QFile::encodeName(preferencesPath());
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    qsizetype count = 0;
    // Opening a FIFO for reading normally blocks until a writer turns up, and none does here; the
    // time limit turns such a hang into a failure.
    const bool done = testing::finishesInTime([&count] { count = finderLabels(false).size(); });
    // O_RDWR opens the FIFO without waiting and counts as a writer, which wakes the stuck reader;
    // closing it then gives that reader end of file.
    if (!done) {
        ::close(::open(fifo.constData(), O_RDWR | O_NONBLOCK)); // lets the blocked reader go
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(count, 8) << "the system labels stand in";
}

TEST(FinderLabelsPreferencesTest, RejectsBytesThatHoldNoTagArray) {
    // The entries fail at different depths, from no bytes at all to the elements of the tag array.
    // One integer among the tags rejects the whole array, whereas a dictionary without a usable
    // name is merely skipped.
    const QList<QByteArray> rejected{
        QByteArray(),
        "bplist00",
        "<plist version=\"1.0\"><array/></plist>",
        "<plist version=\"1.0\"><dict><key>values</key><string>x</string></dict></plist>",
        syncedPreferences("<dict/>"),
        syncedPreferences("<array>" + tagEntry("Work") + "<integer>1</integer></array>"),
        // Nested deeper than the library's recursion can go.
        syncedPreferences(QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000)),
        testing::nestedBinaryArrays(100000),
    };
    for (const auto& bytes : rejected) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(parseFinderLabelsPreferences(bytes));
    }
}

TEST(FinderLabelsPreferencesTest, SkipsEntriesWithoutATextNameAndKeepsOnlyIntegerLabels) {
    // Work keeps its name but loses the label, which is a real number; the next two have no text
    // name and vanish. Far keeps 99 because the parser does not check the range; finderLabels
    // later finds no colour for it.
    const auto entries = parseFinderLabelsPreferences(syncedPreferences(
        "<array>" + tagEntry("Work", "<real>6</real>") + "<dict><key>l</key><integer>3</integer></dict>" +
        "<dict><key>n</key><integer>4</integer></dict>" + tagEntry("Far", "<integer>99</integer>") + "</array>"));
    ASSERT_TRUE(entries);
    const QList<FinderLabelEntry> expected{{QStringLiteral("Work"), std::nullopt}, {QStringLiteral("Far"), 99}};
    EXPECT_EQ(*entries, expected);
}

TEST_F(FinderLabelsTest, ALabelNumberWithoutAColourGivesAnUncolouredTag) {
    writePreferences(syncedPreferences("<array>" + tagEntry("Far", "<integer>99</integer>") + "</array>"));
    EXPECT_EQ(finderLabels(false), QList<FinderTag>{FinderTag(QStringLiteral("Far"))});
}

TEST(ColorNamesTest, HexStringRoundsEachComponentHalfAwayFromZero) {
    struct Case {
        QColor color;
        const char* hex;
    };
    // Half of 255 is 127.5, which becomes 128, hex 80. The HSV green has to be converted to RGB
    // first, and an invalid colour gives white.
    const Case cases[] = {
        {QColor(Qt::white), "#FFFFFF"},
        {QColor(Qt::black), "#000000"},
        {QColor::fromRgbF(1.0f, 0.5f, 0.0f), "#FF8000"},
        {QColor::fromRgb(0x12, 0xAB, 0x0C), "#12AB0C"},
        {QColor::fromHsv(120, 255, 255), "#00FF00"},
        {QColor(), "#FFFFFF"},
    };
    for (const auto& [color, hex] : cases) {
        EXPECT_EQ(hexString(color), QLatin1String(hex));
    }
}

} // namespace
} // namespace tarrowin
