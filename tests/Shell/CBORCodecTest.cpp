/*
 * Exercises CBORCodec in three ways: values are encoded to bytes and decoded again, malformed or
 * wrongly shaped bytes are decoded and must fail, and the codec is put behind Settings in a real
 * file. Entry is the record carried through the first two; it maps itself to a variant map and
 * back, and refuses a map it cannot read in full. The settings test writes one key through two
 * codecs in turn, so the order of its steps matters.
 */
#include "Shell/CBORCodec.h"
#include "Components/Settings.h"
#include "Support/TestEnvironment.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <gtest/gtest.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

// A record with one field for each of three value kinds. The defaulted comparison covers every
// field, so a round trip that lost one of them would show.
struct Entry {
    QString text;
    qint64 uses = 0;
    bool pinned = false;

    bool operator==(const Entry&) const = default;

    QVariant toSettingValue() const {
        return QVariantMap{
            {QStringLiteral("text"), text}, {QStringLiteral("uses"), uses}, {QStringLiteral("pinned"), pinned}};
    }
    static std::optional<Entry> fromSettingValue(const QVariant& tree) {
        // toMap() on another type would give an empty map, so the type is checked first to reject
        // a tree that is no map.
        if (tree.typeId() != QMetaType::QVariantMap) {
            return std::nullopt;
        }
        const QVariantMap fields = tree.toMap();
        auto text = SettingValue<QString>::fromTree(fields.value(QStringLiteral("text")));
        auto uses = SettingValue<qint64>::fromTree(fields.value(QStringLiteral("uses")));
        auto pinned = SettingValue<bool>::fromTree(fields.value(QStringLiteral("pinned")));
        // One field that does not convert rejects the whole record, so no Entry is ever built half
        // filled.
        if (!text || !uses || !pinned) {
            return std::nullopt;
        }
        return Entry{*text, *uses, *pinned};
    }
};

} // namespace

TEST(CBORCodec, AListOfRecordsRoundTrips) {
    // The values cover non-ASCII text, a negative number and a null string. Qt compares null and
    // empty strings as equal, so the last one may come back as either.
    const std::vector<Entry> entries{
        {QStringLiteral("report"), 3, true}, {QStringLiteral("naïve 名前"), -1, false}, {QString(), 0, false}};
    const auto encoded = CBORCodec::shared()->encode(entries);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(QCborValue::fromCbor(encoded.value()).toArray().size(), 3) << "the bytes are CBOR";
    const auto decoded = CBORCodec::shared()->decode<std::vector<Entry>>(encoded.value());
    ASSERT_TRUE(decoded) << decoded.error().toStdString();
    EXPECT_EQ(decoded.value(), entries);

    const auto history = CBORCodec::shared()->decode<QStringList>(
        CBORCodec::shared()->encode(QStringList{QStringLiteral("b"), QStringLiteral("a")}).value());
    ASSERT_TRUE(history);
    EXPECT_EQ(history.value(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // Repeated calls must hand out one and the same object, hence the comparison of raw pointers.
    EXPECT_EQ(CBORCodec::shared().get(), CBORCodec::shared().get());
}

TEST(CBORCodec, BytesThatAreNotCBOROrOfAnotherShapeFail) {
    // All three field names are present and two have the right type, so only the number in "text"
    // can make this record fail.
    QCborMap wrongField;
    wrongField.insert(QStringLiteral("text"), 5);
    wrongField.insert(QStringLiteral("uses"), 1);
    wrongField.insert(QStringLiteral("pinned"), true);
    // The cases go from bytes that are not CBOR to valid CBOR of the wrong shape. The one with a
    // byte after the value holds a complete empty list first, so a decoder that stopped there and
    // ignored the rest would wrongly succeed.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"JSON text", QByteArray("[\"a\"]")},
        {"a stray break", QByteArray("\xff")},
        {"an array cut short", QByteArray("\x83\x61\x61", 3)},
        {"a length beyond the data", QByteArray("\x9b\xff\xff\xff\xff\xff\xff\xff\xff", 9)},
        {"bytes after the value", QCborValue(QCborArray{}).toCbor() + QByteArray("\x01")},
        {"a map, not a list", QCborValue(QCborMap{}).toCbor()},
        {"a record with a field of another type", QCborValue(QCborArray{wrongField}).toCbor()},
        {"a list of numbers", QCborValue(QCborArray{1, 2}).toCbor()},
    };
    for (const auto& entry : cases) {
        const auto decoded = CBORCodec::shared()->decode<std::vector<Entry>>(entry.bytes);
        EXPECT_FALSE(decoded) << entry.name;
        // The error may only be read when decoding failed; after an unexpected success the loop
        // goes on to the next case.
        if (!decoded) {
            EXPECT_FALSE(decoded.error().isEmpty()) << entry.name;
        }
    }
}

TEST(CBORCodec, SettingsStoredAsJSONReadAsAbsentThroughCBOR) {
    const QString file =
        QDir(TestEnvironment::makeScratchFolder(QStringLiteral("cbor-settings"))).filePath(QStringLiteral("u.ini"));
    const SettingsKey<QStringList> key(QStringLiteral("find-name-history"));
    const QStringList history{QStringLiteral("x"), QStringLiteral("y")};

    ASSERT_TRUE(Settings(JsonCodec::shared(), file).set(key, history));
    EXPECT_FALSE(Settings(CBORCodec::shared(), file).get(key)) << "the JSON fallback relies on this";
    // Reading through the other codec must leave the stored value untouched, so JSON still finds
    // it.
    EXPECT_EQ(Settings(JsonCodec::shared(), file).get(key), history);

    // The same key is now overwritten through CBOR, which shows that the earlier JSON value does
    // not block the new one.
    ASSERT_TRUE(Settings(CBORCodec::shared(), file).set(key, history));
    EXPECT_EQ(Settings(CBORCodec::shared(), file).get(key), history);
}
