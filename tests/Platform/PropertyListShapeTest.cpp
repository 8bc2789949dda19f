/*
 * Checks which property lists the decoders accept, above all that nested containers are refused
 * however they are encoded. Inputs are built in three ways: by the library, by the project's own
 * encoder, and by hand for shapes too deep for the library's recursive writer. Each table row goes
 * through PropertyListText, and the nested ones through ItemTagNames as well, where a refusal is
 * nullopt.
 */
#include "Platform/ItemTagNames.h"
#include "Platform/PropertyListBuilder.h"
#include "Platform/PropertyListText.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

using testing::binaryPropertyList;
using testing::nestedBinaryArrays;
using testing::nestedXmlArrays;
using testing::tagList;

QByteArray xmlText(const QByteArray& inside) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           inside + "\n</plist>\n";
}

// Two levels are enough to be refused, although both strings are well-formed tags. Appending hands
// the inner array to the outer one, so freeing the root frees the whole tree.
QByteArray nestedTagList() {
    plist_t inner = plist_new_array();
    plist_array_append_item(inner, plist_new_string("Red\n6"));
    plist_t outer = plist_new_array();
    plist_array_append_item(outer, plist_new_string("Blue\n4"));
    plist_array_append_item(outer, inner);
    return binaryPropertyList(outer);
}

// Each of these once reached the property-list library, whose recursion overflowed the stack at depth.
TEST(PropertyListShapeTest, NestedListsNeverReachTheLibrary) {
    // The smaller depths keep the input under 64 KB, so that the size alone cannot be the reason
    // for the refusal. 6000 binary levels take about 9 bytes each, 54,036 in all; 4000 XML levels
    // take 15 bytes each, about 60,000.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"binary, 100,000 levels", nestedBinaryArrays(100000)},
        {"binary, within the size bound", nestedBinaryArrays(6000)},
        {"XML, 100,000 levels", nestedXmlArrays(100000)},
        {"XML, within the size bound", nestedXmlArrays(4000)},
        {"a tag list holding a list", nestedTagList()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(PropertyListText::decode(testCase.bytes), std::nullopt);
        EXPECT_EQ(ItemTagNames::fromFinderTags(testCase.bytes), std::nullopt);
    }
}

TEST(PropertyListShapeTest, CommentsAreOneTextOfAtMost64KB) {
    // 65,472 characters, which leaves 64 bytes below 64 KB for the format's own header, offset
    // table and trailer.
    const QString longest(64 * 1024 - 64, QLatin1Char('c'));
    const struct {
        const char* what;
        // Where the encoder gives nothing, the row holds empty bytes. The row past the bound
        // therefore passes whether the encoder or the decoder refuses the text.
        QByteArray bytes;
        // An empty text and a refusal are different results: the empty XML string expects a
        // present, empty QString, the refused rows nullopt. In the last row the changed byte is
        // the low end of the offset table's position, which becomes 127 in a list of only 48
        // bytes.
        std::optional<QString> text;
    } cases[] = {
        {"binary text", binaryPropertyList(plist_new_string("A note")), QStringLiteral("A note")},
        {"binary UTF-16 text",
         PropertyListText::encodeBinary(QStringLiteral("caf\u00e9 \u2713")).value_or(QByteArray()),
         QStringLiteral("caf\u00e9 \u2713")},
        {"binary text near the bound", PropertyListText::encodeBinary(longest).value_or(QByteArray()), longest},
        {"binary text past the bound",
         PropertyListText::encodeBinary(QString(64 * 1024, QLatin1Char('c'))).value_or(QByteArray()), std::nullopt},
        {"XML text", xmlText("<string>A &lt;note&gt;</string>"), QStringLiteral("A <note>")},
        {"XML text with a comment", xmlText("<!-- <array> --><string><![CDATA[a <b>]]></string>"),
         QStringLiteral("a <b>")},
        {"XML empty text", xmlText("<string/>"), QString()},
        {"XML array of a text", xmlText("<array><string>A</string></array>"), std::nullopt},
        {"XML two texts", xmlText("<string>A</string><string>B</string>"), std::nullopt},
        {"XML dictionary", xmlText("<dict><key>k</key><string>A</string></dict>"), std::nullopt},
        {"XML entity declaration",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>",
         std::nullopt},
        {"binary array", tagList({"Red\n6"}), std::nullopt},
        {"binary, trailer pointing outside", binaryPropertyList(plist_new_string("A note")).chopped(1) + '\x7f',
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(PropertyListText::decode(testCase.bytes), testCase.text);
    }
}

} // namespace
} // namespace tarrowin
