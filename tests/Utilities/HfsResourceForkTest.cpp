/*
 * Feeds resource forks, hand-built in hex or taken from fixtures, to HfsResourceFork and compares
 * the payloads it returns. A provider function supplies the bytes; a lookup follows the header to
 * the map, its type list, the references and, for a name, the name list, and ends at a
 * length-prefixed payload. Other tests go through forItem, which finds the fork in an extended
 * attribute or a sidecar. Recorders for logs and usage events are set up before the reader, since
 * damage is reported there while the query returns fewer resources or none.
 */
#include "Utilities/HfsResourceFork.h"

#include "Components/Reporting.h"
#include "Platform/AppleDoubleBuilder.h"
#include "Support/TestEnvironment.h"
#include "Utilities/CapturedLog.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace tarrowin {
namespace {

using testing::CapturedLog;

// Forks laid out section by section: the 16-byte header, the data area (each payload after its 32-bit length),
// the map header (type-list offset 28, then the name-list offset), the type list, the reference lists and the
// name list.
const QByteArray oneVersion =
    QByteArray::fromHex("000000100000002d0000001d00000032"                           // header
                        "0000001901008000000005312e302e300c312e302e302c2031393934a9" // data: "1.0.0", "1.0.0, 1994©"
                        "000000100000002d0000001d000000320000000000000000001c0032"   // map header
                        "0000766572730000000a"                                       // 'vers' ×1
                        "0001ffff0000000000000000");                                 // id 1, no name

// Counts are stored less one: 0002 means three types. Offsets nest: 'STR ' states 001a, so its
// references start 26 bytes into the type list, at map offset 28 + 26 = 54. The second one's data
// offset 7 skips the four length bytes and three text bytes of "one". The name-list offset 0x72
// equals the map's size, so there are no names, and ffff as name offset marks an unnamed resource.
const QByteArray severalTypes = QByteArray::fromHex(
    "00000010000000460000003600000072"
    "000000036f6e650000000374776f0000000574687265650000000469636f6e00000013021080000000000b322e312c20a92031393936"
    "000000100000004600000036000000720000000000000000001c0072"
    "0002535452200002001a49434e230000003e766572730000004a" // 'STR ' ×3, 'ICN#' ×1, 'vers' ×1 (short version empty)
    "0080ffff00000000000000000081ffff00000007000000000082ffff0000000e00000000"
    "0080ffff00000017000000000001ffff0000001f00000000");

// A reference packs an attribute byte and a 24-bit data offset into one word: 0800000d is
// attributes 08 and offset 13, where the entry for "protected" starts. Name offsets count from the
// name list: "Read Me" takes 1 + 7 bytes, so "Café" starts at 8 and the second "Read Me" at 8 + 5
// = 13.
const QByteArray namedResources = QByteArray::fromHex(
    "000000100000003d0000002d0000006b"
    "00000009707572676561626c650000000970726f74656374656400000005726f6d616e000000067365636f6e64"
    "000000100000003d0000002d0000006b0000000000000000001c0056"
    "0000544558540003000a" // 'TEXT' ×4
    // 128 "Read Me" purgeable, 129 no name protected, 130 "Café", 131 "Read Me"
    "0080000020000000000000000081ffff0800000d00000000008200080000001a000000000083000d0000002300000000"
    "0752656164204d65044361668e0752656164204d65");

// Name-list offset and map size are both 0x32, which leaves zero bytes for names; following the
// reference's name offset would lead past the map.
const QByteArray withoutNameList =
    QByteArray::fromHex("00000010000000180000000800000032"
                        "000000046b657074"
                        "000000100000001800000008000000320000000000000000001c0032"
                        "0000535452200000000a"
                        "008000000000000000000000"); // id 128, name offset 0, but the name list is empty

// The type list spans 50 - 28 = 22 bytes. After the two-byte count, entries take eight bytes each,
// so the third would run from 18 to 26, past the end.
const QByteArray shortTypeList =
    QByteArray::fromHex("00000010000000190000000900000032"
                        "000000056669727374"
                        "000000100000001900000009000000320000000000000000001c0032"
                        "0002535452200000000a" // states three types, holds one (then its reference list)
                        "0080ffff0000000000000000");

class RecordedUsage : public ReportingService {
public:
    void start(const ReportingConfiguration&) override {}
    void trackEvent(const QString& name, const ReportingProperties& properties) override {
        // The usage events sent in these tests carry no properties, and a breach is recorded at
        // the moment of sending.
        EXPECT_TRUE(properties.isEmpty());
        events.append(name);
    }
    QStringList events;
};

// Usage events reach a recording service while alive.
class UsageEvents {
public:
    // Reporting is shared state, so this object must exist before the code that sends events runs.
    // Two must not overlap: the first to go would reset reporting for both.
    UsageEvents() : m_service(std::make_shared<RecordedUsage>()) { Reporting::installForTesting({m_service}); }
    ~UsageEvents() { Reporting::resetForTesting(); }
    // A copy's destructor would reset reporting while the original still expects to record.
    UsageEvents(const UsageEvents&) = delete;
    UsageEvents& operator=(const UsageEvents&) = delete;
    const QStringList& events() const { return m_service->events; }

private:
    std::shared_ptr<RecordedUsage> m_service;
};

// The lambda owns a copy of the bytes, so the reader can still be queried after a temporary passed
// here is gone, and gets the same bytes however often it asks.
std::shared_ptr<HfsResourceFork> readerOf(const QByteArray& fork) {
    return HfsResourceFork::create([fork] { return std::optional(fork); });
}

// Overwrites bytes in a copy. As long as the replacement fits, the length stays the same, so the
// other offsets still hold and a case damages just the field it names.
QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray& replacement) {
    bytes.replace(at, replacement.size(), replacement);
    return bytes;
}

TEST(HfsResourceForkTest, FindsResourcesByTypeAndName) {
    const struct {
        const char* what;
        QByteArray fork;
        QString type;
        // std::nullopt asks for every resource of the type. An empty string is a real name to look
        // for, and unnamed resources do not match it.
        std::optional<QString> name;
        QList<QByteArray> payloads;
    } cases[] = {
        {"one vers",
         oneVersion,
         "vers",
         std::nullopt,
         {QByteArray::fromHex("01008000000005312e302e300c312e302e302c2031393934a9")}},
        {"three of a type, in order", severalTypes, "STR ", std::nullopt, {"one", "two", "three"}},
        {"a middle type", severalTypes, "ICN#", std::nullopt, {"icon"}},
        {"the last type",
         severalTypes,
         "vers",
         std::nullopt,
         {QByteArray::fromHex("021080000000000b322e312c20a92031393936")}},
        {"a type not in the map", severalTypes, "snd ", std::nullopt, {}},
        {"a code differing in case", severalTypes, "str ", std::nullopt, {}},
        {"attribute bytes do not move the data",
         namedResources,
         "TEXT",
         std::nullopt,
         {"purgeable", "protected", "roman", "second"}},
        {"every resource of a name", namedResources, "TEXT", "Read Me", {"purgeable", "second"}},
        {"a Mac OS Roman name", namedResources, "TEXT", QStringLiteral("Café"), {"roman"}},
        {"a name no resource bears", namedResources, "TEXT", "Read", {}},
        {"names are not matched on unnamed resources", severalTypes, "STR ", "", {}},
        {"no name list", withoutNameList, "STR ", std::nullopt, {"kept"}},
        {"by name without a name list", withoutNameList, "STR ", "", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto reader = readerOf(testCase.fork);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->resources(testCase.type, testCase.name), testCase.payloads);
        // The parsed map is kept: a second query answers the same.
        EXPECT_EQ(reader->resources(testCase.type, testCase.name), testCase.payloads);
    }
}

TEST(HfsResourceForkTest, ReadsTheVersionOfTheFirstVersResource) {
    // In a 'vers' the short version begins at byte 6 as a length byte and its text, followed by
    // the long one in the same form. Here byte 6 is the last of seven. In severalTypes byte 6 is
    // 00, so byte 7, 0b, announces a long version of eleven characters, where a9 decodes to ©.
    const QByteArray tooShort =
        QByteArray::fromHex("000000100000001b0000000b00000032"
                            "000000070100800000000a" // a 'vers' whose short version would be ten bytes past its end
                            "000000100000001b0000000b000000320000000000000000001c0032"
                            "0000766572730000000a"
                            "0001ffff0000000000000000");
    const struct {
        const char* what;
        QByteArray fork;
        std::optional<QString> version;
    } cases[] = {
        {"the short version", oneVersion, QStringLiteral("1.0.0")},
        {"the long version when the short one is empty", severalTypes, QStringLiteral("2.1, © 1996")},
        {"no vers resource", namedResources, std::nullopt},
        {"a vers too short for its text", tooShort, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto reader = readerOf(testCase.fork);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->version(), testCase.version);
    }
}

TEST(HfsResourceForkTest, MakesNoReaderWithoutData) {
    const UsageEvents usage;
    EXPECT_EQ(HfsResourceFork::create([] { return std::optional<QByteArray>(); }), nullptr);
    EXPECT_EQ(HfsResourceFork::create([] { return std::optional(QByteArray()); }), nullptr);
    // A provider without a value and one with zero bytes count alike, with one event each.
    EXPECT_EQ(usage.events(), QStringList({"resource-fork-with-no-data", "resource-fork-with-no-data"}));

    // Data that goes away later answers with nothing.
    bool present = true;
    // present is captured by reference, so clearing it makes the same provider return nothing. The
    // empty answers below show that the provider is asked again at query time, not just in create.
    const auto reader =
        HfsResourceFork::create([&present] { return present ? std::optional(oneVersion) : std::nullopt; });
    ASSERT_TRUE(reader);
    present = false;
    EXPECT_EQ(reader->resources("vers"), QList<QByteArray>());
    EXPECT_EQ(reader->version(), std::nullopt);
    EXPECT_EQ(usage.events().size(), 2);
}

TEST(HfsResourceForkTest, AnItemWithoutAForkSendsNoEventAndAnEmptyOneSendsOne) {
    const UsageEvents usage;
    const QString folder = testing::TestEnvironment::makeScratchFolder(QStringLiteral("fork-events"));
    const QByteArray base = QFile::encodeName(folder);
    for (const char* name : {"/plain", "/empty-fork"}) {
        QFile item(QFile::decodeName(base + name));
        ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    }
    // Size zero creates the attribute without content. That is not the same as having no
    // attribute, and the difference decides whether an event is sent.
    ASSERT_EQ(::setxattr((base + "/empty-fork").constData(), "user.com.apple.ResourceFork", "", 0, 0), 0);
    EXPECT_EQ(HfsResourceFork::forItem(base + "/plain"), nullptr);
    EXPECT_EQ(usage.events(), QStringList());
    EXPECT_EQ(HfsResourceFork::forItem(base + "/empty-fork"), nullptr);
    EXPECT_EQ(usage.events(), QStringList({"resource-fork-with-no-data"}));
}

TEST(HfsResourceForkTest, LogsAMapWithoutNamesOncePerParse) {
    const CapturedLog log;
    const auto reader = readerOf(withoutNameList);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->resources("STR "), QList<QByteArray>({"kept"}));
    // Filtering by name needs the name list, yet no second message appears, because the map parsed
    // by the first query is reused.
    EXPECT_EQ(reader->resources("STR ", ""), QList<QByteArray>());
    EXPECT_EQ(CapturedLog::messages("ResourceMap", LogLevel::Info),
              QStringList({"No name list data available. Moving on."}));
}

TEST(HfsResourceForkTest, KeepsTheTypesReadBeforeATypeListRunsShort) {
    const CapturedLog log;
    const UsageEvents usage;
    const auto reader = readerOf(shortTypeList);
    ASSERT_TRUE(reader);
    // The second entry falls on the reference list, whose bytes are no UTF-8 code; the third is missing.
    EXPECT_EQ(reader->resources("STR "), QList<QByteArray>({"first"}));
    EXPECT_EQ(CapturedLog::messages("ResourceMap", LogLevel::Warning),
              QStringList({"type list doesn't have enough data for the type count. count=3 typeListSize=22 "
                           "currentIndex=18"}));
    EXPECT_EQ(usage.events(), QStringList({"resource-fork-type-list-size-insufficient"}));
}

TEST(HfsResourceForkTest, AnswersADamagedForkWithNoResources) {
    // Positions in `severalTypes`: the map at 70 (type-list offset 94, name-list offset 96, type count 98, the
    // 'STR ' entry 100..107), its first reference at 124 (data offset 129..131), its first payload length at 16.
    const struct {
        // In the header, the data offset sits at 0, the map offset at 4 and the map size at 12.
        // Values are tried both negative and huge, since either can slip past a check that adds in
        // 32 bits: 70 + 0x7fffffff exceeds the signed range.
        const char* what;
        QByteArray fork;
    } cases[] = {
        {"shorter than its header", severalTypes.left(15)},
        {"map past the end", patched(severalTypes, 4, QByteArray::fromHex("7ffffff0"))},
        {"map offset negative", patched(severalTypes, 4, QByteArray::fromHex("ffffffff"))},
        {"map size overflowing the sum", patched(severalTypes, 12, QByteArray::fromHex("7fffffff"))},
        {"map size negative", patched(severalTypes, 12, QByteArray::fromHex("80000000"))},
        {"map cut short", severalTypes.left(70 + 40)},
        {"map shorter than its header", patched(severalTypes, 12, QByteArray::fromHex("0000001b"))},
        {"type list offset negative", patched(severalTypes, 94, QByteArray::fromHex("ffff"))},
        {"name list past the map", patched(severalTypes, 96, QByteArray::fromHex("7fff"))},
        {"name list before the type list", patched(severalTypes, 96, QByteArray::fromHex("001a"))},
        {"name list offset negative", patched(severalTypes, 96, QByteArray::fromHex("8000"))},
        {"huge resource count", patched(severalTypes, 104, QByteArray::fromHex("7ffe"))},
        {"negative resource count", patched(severalTypes, 104, QByteArray::fromHex("8000"))},
        {"reference list before the map", patched(severalTypes, 106, QByteArray::fromHex("8000"))},
        {"reference list past the map", patched(severalTypes, 106, QByteArray::fromHex("7ff0"))},
        {"data offset past the end", patched(severalTypes, 129, QByteArray::fromHex("ffffff"))},
        {"data area past the end", patched(severalTypes, 0, QByteArray::fromHex("7fffffff"))},
        {"data area offset negative", patched(severalTypes, 0, QByteArray::fromHex("80000000"))},
        {"payload past the end", patched(severalTypes, 16, QByteArray::fromHex("7fffffff"))},
        {"payload length negative", patched(severalTypes, 16, QByteArray::fromHex("ffffffff"))},
        {"name running past the map", patched(namedResources, 61 + 86 + 13, QByteArray::fromHex("ff"))},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const CapturedLog log;
        const auto reader = readerOf(testCase.fork);
        ASSERT_TRUE(reader);
        // The last case is built on namedResources, which holds just 'TEXT'. Its patch at 61 + 86
        // + 13 = 160 hits the length byte of the second "Read Me", which then claims 255
        // characters where seven bytes remain.
        const QString type = testCase.fork.contains("TEXT") ? QStringLiteral("TEXT") : QStringLiteral("STR ");
        // One bad reference empties the whole answer: damaging the data offset of the first 'STR '
        // also loses "two" and "three".
        EXPECT_EQ(reader->resources(type), QList<QByteArray>());
        EXPECT_EQ(reader->resources(type), QList<QByteArray>());
        EXPECT_GE(CapturedLog::messages("ResourceMap", LogLevel::Error).size(), 1);
    }
    // A damaged type leaves the others readable.
    EXPECT_EQ(readerOf(patched(severalTypes, 104, QByteArray::fromHex("7ffe")))->resources("ICN#"),
              QList<QByteArray>({"icon"}));
}

QByteArray fixture(const QString& relativePath) {
    QFile file(QStringLiteral(TARROWIN_FIXTURES_DIR "/") + relativePath);
    // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. If opening fails, the result is empty and the test carries on, already
    // marked as failed.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    return file.readAll();
}

// The first bytes of each payload as text: a Pascal string's text, or the payload's own.
QStringList strings(const QList<QByteArray>& payloads) {
    QStringList texts;
    for (const QByteArray& payload : payloads) {
        // The cast keeps a length byte above 127 positive where char is signed. mid stops at the
        // payload's end if the length runs past it. The payload needs at least one byte for at(0).
        texts.append(QString::fromLatin1(payload.mid(1, static_cast<quint8>(payload.at(0)))));
    }
    return texts;
}

TEST(HfsResourceForkTest, ReadsRealForksFromTheAttributeAndFromASidecar) {
    const QString folder = testing::TestEnvironment::makeScratchFolder(QStringLiteral("resource-forks"));
    const QByteArray base = QFile::encodeName(folder);
    const QByteArray strings1 = fixture("resource-forks/testfile.rsrc");
    const QByteArray clipping = fixture("resource-forks/unicode.textClipping.rsrc");
    // The items must exist before setxattr can attach a fork to them. The sidecar items get no
    // such attribute, so their fork can come from the sidecar alone.
    for (const QByteArray& name :
         {QByteArray("strings-attribute"), QByteArray("strings-sidecar"), QByteArray("clipping-attribute"),
          QByteArray("clipping-sidecar"), QByteArray("plain")}) {
        QFile item(QFile::decodeName(base + '/' + name));
        ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    }
    const auto setFork = [&](const QByteArray& name, const QByteArray& fork) {
        ASSERT_EQ(::setxattr((base + '/' + name).constData(), "user.com.apple.ResourceFork", fork.constData(),
                             static_cast<size_t>(fork.size()), 0),
                  0);
    };
    const auto writeSidecar = [&](const QByteArray& name, const QByteArray& fork) {
        // A sidecar sits next to its item, with ._ before the name, and wraps the fork in an
        // AppleDouble container, whereas the attribute holds the bare fork.
        QFile sidecar(QFile::decodeName(base + "/._" + name));
        ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
        sidecar.write(testing::appleDoubleBytes({}, {}, fork));
    };
    setFork("strings-attribute", strings1);
    writeSidecar("strings-sidecar", strings1);
    setFork("clipping-attribute", clipping);
    writeSidecar("clipping-sidecar", clipping);

    EXPECT_EQ(HfsResourceFork::forItem(base + "/plain"), nullptr);
    for (const QByteArray& name : {QByteArray("strings-attribute"), QByteArray("strings-sidecar")}) {
        SCOPED_TRACE(name.constData());
        const auto reader = HfsResourceFork::forItem(base + '/' + name);
        ASSERT_TRUE(reader);
        const QStringList all = strings(reader->resources("STR "));
        ASSERT_EQ(all.size(), 4);
        EXPECT_EQ(all[0], "The String, without name or attributes");
        EXPECT_EQ(all[1], "The String, with name and no attributes");
        EXPECT_TRUE(all[2].startsWith("The String, without name but with attri"));
        EXPECT_TRUE(all[3].startsWith("The String, with both name and attribut"));
        // The name must match in full: "The Name with Attributes" begins the same way but is not
        // returned.
        EXPECT_EQ(strings(reader->resources("STR ", "The Name")), QStringList({all[1]}));
        EXPECT_EQ(strings(reader->resources("STR ", "The Name with Attributes")), QStringList({all[3]}));
        EXPECT_EQ(reader->version(), std::nullopt);
    }
    for (const QByteArray& name : {QByteArray("clipping-attribute"), QByteArray("clipping-sidecar")}) {
        SCOPED_TRACE(name.constData());
        const auto reader = HfsResourceFork::forItem(base + '/' + name);
        ASSERT_TRUE(reader);
        const QList<QByteArray> utf8 = reader->resources("utf8");
        const QList<QByteArray> utf16 = reader->resources("utxt");
        const QList<QByteArray> roman = reader->resources("TEXT");
        ASSERT_EQ(utf8.size(), 1);
        ASSERT_EQ(utf16.size(), 1);
        ASSERT_EQ(roman.size(), 1);
        EXPECT_EQ(reader->resources("drag").size(), 1);
        const QString text = QString::fromUtf8(utf8[0]);
        EXPECT_TRUE(text.startsWith("Here is some text, including")) << text.toStdString();
        // The clipping stores its text once per encoding. The big-endian UTF-16 must decode to
        // exactly the UTF-8 text; for 'TEXT' just the ASCII beginning is compared, since Latin-1
        // and Mac OS Roman agree there but not beyond.
        EXPECT_EQ(QStringDecoder(QStringDecoder::Utf16BE).decode(utf16[0]), text);
        EXPECT_TRUE(QString::fromLatin1(roman[0]).startsWith("Here is some text, including"));
    }
}

TEST(HfsResourceForkTest, ReadsTheForksOfRealSidecars) {
    const QString folder = testing::TestEnvironment::makeScratchFolder(QStringLiteral("sidecar-forks"));
    const QByteArray base = QFile::encodeName(folder);
    const struct {
        const char* fixture;
        QString type;
        std::optional<QString> name;
        // -1 stands for a payload whose size is not checked. The number of entries still is, so
        // {-1, -1} demands two payloads and {} none.
        QList<qsizetype> payloadSizes;
    } cases[] = {
        {"09_iigs-docs_TEXT-pdos_rsrc-MPSR-x2-ckid-Projector", "MPSR", std::nullopt, {-1, -1}},
        {"09_iigs-docs_TEXT-pdos_rsrc-MPSR-x2-ckid-Projector", "ckid", "Projector", {-1}},
        {"09_iigs-docs_TEXT-pdos_rsrc-MPSR-x2-ckid-Projector", "ckid", "Other", {}},
        {"10_iigs-app_prodos-type-pB3_pdos_iigs-format-rsrc-fork", "rIcn", std::nullopt, {}},
        {"11_diskcopy-image_dImg-dCpy_zero-filler_non-macos-writer_prodos-entry", "dCpy", std::nullopt, {-1}},
        {"12_Icon-CR_invisible_rsrc-icns-custom-folder-icon", "icns", std::nullopt, {340337}},
        {"01_pdf_chrome-download_quarantine_wherefroms_lastuseddate", "vers", std::nullopt, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fixture);
        const QByteArray item = base + '/' + testCase.fixture;
        // QFile::copy refuses to overwrite, and the first three cases copy the same fixture to the
        // same place.
        QFile::remove(QFile::decodeName(base + "/._" + testCase.fixture));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARROWIN_FIXTURES_DIR "/appledouble/%1.appledouble")
                                    .arg(QString::fromLatin1(testCase.fixture)),
                                QFile::decodeName(base + "/._" + testCase.fixture)));
        // Creates the empty item that the sidecar belongs to. It gets no attribute, so the fork
        // has to come from the sidecar.
        QFile(QFile::decodeName(item)).open(QIODevice::WriteOnly);
        const auto reader = HfsResourceFork::forItem(item);
        // The sidecar must yield a reader even where no resource is expected, so an empty answer
        // means that the type or name is absent, not the fork.
        ASSERT_TRUE(reader);
        const QList<QByteArray> payloads = reader->resources(testCase.type, testCase.name);
        ASSERT_EQ(payloads.size(), testCase.payloadSizes.size());
        for (qsizetype index = 0; index < payloads.size(); ++index) {
            if (testCase.payloadSizes[index] >= 0) {
                EXPECT_EQ(payloads[index].size(), testCase.payloadSizes[index]);
            }
        }
    }
}

} // namespace
} // namespace tarrowin
