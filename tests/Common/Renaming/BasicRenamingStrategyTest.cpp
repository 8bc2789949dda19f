/*
 * Holds the naming engine to a table of names, rules and expected results, with separate tests for
 * bad patterns, names that are not UTF-8 and case conversion of the base name. Small factory
 * functions return rules, closures that each set one field of a strategy; a row lists the rules it
 * needs, and the test runs them on a fresh strategy before applying it. The rows also fix an order
 * inside the engine: prefix and suffix are joined before the length is cut, case changes after the
 * cut, and the finished name is checked last.
 */
#include "Common/Renaming/BasicRenamingStrategy.h"
#include "Common/Renaming/CaseConversion.h"
#include "Common/Renaming/Graphemes.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Path.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace tarrowin::testing {
namespace {

using Rule = std::function<void(BasicRenamingStrategy&)>;
using Mode = ReplacementMode;
using Location = MatchLocation;

// Decodes without normalizing, so an e followed by \xcc\x81 stays two code points and rows can
// tell it from the composed é.
QString t(const char* utf8) { return QString::fromUtf8(utf8); }

// Gives one entry per character as a reader sees it: the flag 🇩🇪, two code points and four UTF-16
// units, is a single entry.
std::vector<QString> characters(const char* utf8) { return Graphemes::split(t(utf8)); }

std::shared_ptr<const RenameExpression> compiled(const char* pattern, bool caseInsensitive = false) {
    QString error;
    auto expression = RenameExpression::compile(t(pattern), caseInsensitive, &error);
    EXPECT_TRUE(expression) << pattern << ": " << error.toStdString();
    return expression;
}

// The closure copies the two pointers, not the text, and decodes them only when the rule runs, so
// pass string literals, which outlive the table. The find text is literal and has no groups: for
// banana, a replaced by <$1> gives b<>n<>n<>, as $1 names a group that is not there, while $0 is
// the whole match. Location is judged on the base name, so in banana.txt the last a counts as the
// end.
Rule replace(const char* find, const char* with, Mode mode = Mode::all, Location location = Location::everywhere) {
    return
        [=](BasicRenamingStrategy& rule) { rule.name = NameModification::replace(t(find), t(with), mode, location); };
}
// The pattern is compiled each time the closure runs. Modes first and last pick one match and then
// match again inside its text alone: a(?=n) in banana picks the first a, finds no n after it
// there, and changes nothing. With .* the last match in IMG_0001 is the empty one at the end, so
// Same is added there and replaces nothing. A reference takes at most as many digits as the group
// count has: with one group $12 is $1 and the text 2, with ten groups $100 is $10 and the text 0.
Rule regex(const char* pattern, const char* replacementTemplate, Mode mode = Mode::all, bool caseInsensitive = false) {
    return [=](BasicRenamingStrategy& rule) {
        rule.name = NameModification::regex(compiled(pattern, caseInsensitive), t(replacementTemplate), mode);
    };
}
// Pairs run one after another over the base name, so their order matters: a to b, then b to c,
// turns a into c. Entries of the longer list without a partner are ignored. Comparison is by whole
// characters, composed or not: é finds e plus accent, but a plain e does not match inside it.
Rule replaceCharacters(std::vector<QString> from, std::vector<QString> to) {
    return [=](BasicRenamingStrategy& rule) { rule.name = NameModification::replaceCharacters(from, to, false); };
}
// An empty list leaves the name alone, while deleting every character leaves an empty name, which
// fails.
Rule deleteCharacters(std::vector<QString> list) {
    return [=](BasicRenamingStrategy& rule) { rule.name = NameModification::deleteCharacters(list); };
}
Rule prefix(QString text) {
    return [=](BasicRenamingStrategy& rule) { rule.prefix = text; };
}
Rule suffix(QString text) {
    return [=](BasicRenamingStrategy& rule) { rule.suffix = text; };
}
// The limit counts characters, extension and its dot included. photograph-2019.jpeg at 10 gives 5
// to .jpeg and leaves 5, hence photo.jpeg. Prefix and suffix count too, and the cut comes from the
// end: ab-f-xyz before .txt has 6 left and becomes ab-f-x. An extension that fills the limit by
// itself, such as .extension with its 10, leaves the base name uncut.
Rule maxLength(int length) {
    return [=](BasicRenamingStrategy& rule) { rule.maxLength = length; };
}
// Applies to the complete name, extension included, by the rules of the row's locale: istanbul
// gives ISTANBUL in en_US and İSTANBUL in tr_TR.
Rule caseFormat(CaseFormat format) {
    return [=](BasicRenamingStrategy& rule) { rule.caseFormat = format; };
}
const Rule keepNoExtension = [](BasicRenamingStrategy& rule) { rule.preserveExtensions = false; };
const Rule caseInsensitive = [](BasicRenamingStrategy& rule) { rule.caseSensitive = false; };
const Rule defaults = [](BasicRenamingStrategy&) {};

// Absent: the engine must fail for this name.
const std::optional<QString> fails;

// One case: the rules run in the order listed, so a later one that sets the same field wins. The
// locale is fixed per row to keep results free of the machine's settings.
struct Row {
    const char* what;
    QString name;
    std::vector<Rule> rules;
    std::optional<QString> expected;
    const char* locale = "en_US";
};

const std::vector<Row>& rows() {
    // Built on the first call, when a test is already running, so the namespace-level rules and
    // the empty fails have been constructed by then. An extension starts at the last dot, unless
    // that dot is the first character: .profile has none, .config.json has .json. In notes. the
    // lone dot is kept at the end, also behind a suffix. The pattern (a+)+$ against a run of a's
    // ending in b can be tried in exponentially many ways; it has to come back as a failure, not
    // as an unchanged name.
    static const std::vector<Row> table{
        // The extension and the parts around the base name.
        {"defaults change nothing", t("README"), {defaults}, t("README")},
        {"a prefix before a name without extension", t("README"), {prefix(t("old-"))}, t("old-README")},
        {"empty prefix and suffix add nothing", t("a.txt"), {prefix({}), suffix({})}, t("a.txt")},
        {"a leading dot is no extension", t(".profile"), {suffix(t("-1"))}, t(".profile-1")},
        {"a dot-name with an extension", t(".config.json"), {suffix(t("-2"))}, t(".config-2.json")},
        {"the suffix goes before the extension", t("report.txt"), {suffix(t(" copy"))}, t("report copy.txt")},
        {"only the last extension is kept", t("archive.tar.gz"), {replace(".", "_")}, t("archive_tar.gz")},
        {"without keeping extensions", t("archive.tar.gz"), {replace(".", "_"), keepNoExtension}, t("archive_tar_gz")},
        {"a final dot stays", t("notes."), {replace("notes", "memo")}, t("memo.")},
        {"a final dot stays after a suffix", t("notes."), {suffix(t("-x"))}, t("notes-x.")},

        // Literal replacement.
        {"first", t("banana"), {replace("a", "X", Mode::first)}, t("bXnana")},
        {"last", t("banana"), {replace("a", "X", Mode::last)}, t("bananX")},
        {"all", t("banana"), {replace("a", "X", Mode::all)}, t("bXnXnX")},
        {"at the beginning nothing matches",
         t("banana"),
         {replace("a", "X", Mode::all, Location::beginning)},
         t("banana")},
        {"at the beginning", t("banana"), {replace("ba", "X", Mode::all, Location::beginning)}, t("Xnana")},
        {"at the end only the final letter", t("banana"), {replace("a", "X", Mode::all, Location::end)}, t("bananX")},
        {"the end is the base name's",
         t("banana.txt"),
         {replace("a", "X", Mode::first, Location::end)},
         t("bananX.txt")},
        {"case-insensitive", t("Banana"), {replace("A", "o"), caseInsensitive}, t("Bonono")},
        {"case-sensitive by default", t("Banana"), {replace("A", "o")}, t("Banana")},
        {"full case folding", t("Straße"), {replace("SS", "ss"), caseInsensitive}, t("Strasse")},
        {"the match as $0", t("banana"), {replace("an", "[$0]")}, t("b[an][an]a")},
        {"a literal pattern has no groups", t("banana"), {replace("a", "<$1>")}, t("b<>n<>n<>")},
        {"a backslash makes $ literal", t("banana"), {replace("an", "\\$0")}, t("b$0$0a")},
        {"metacharacters match themselves", t("a.b axb"), {replace("a.b", "X"), keepNoExtension}, t("X axb")},
        {"parentheses match themselves", t("photo (1).jpg"), {replace("(1)", "")}, t("photo .jpg")},
        {"every ASCII sign matches itself", t("x*+?^$|[]{}\\/-#: y"), {replace("*+?^$|[]{}\\/-#: ", "_")}, t("x_y")},
        {"a pattern with letters after a backslash", t("a\\d1"), {replace("\\d", "D")}, t("aD1")},
        {"a pattern that needs no escape", t("ünïcødé"), {replace("ø", "o")}, t("ünïcodé")},
        {"searched to the end past the basic plane", t("😀a😀a.txt"), {replace("a", "X", Mode::last)}, t("😀a😀X.txt")},
        {"searched to the end with decomposed accents",
         t("cafe\xcc\x81 cafe\xcc\x81"),
         {replace("e\xcc\x81", "E", Mode::last)},
         t("cafe\xcc\x81 cafE")},
        {"delete text", t("my photo copy.jpg"), {replace(" copy", "")}, t("my photo.jpg")},

        // Regular expressions with templates.
        {"groups", t("track 12 of 20"), {regex("([0-9]+)", "#$1")}, t("track #12 of #20")},
        {"groups, first", t("track 12 of 20"), {regex("([0-9]+)", "#$1", Mode::first)}, t("track #12 of 20")},
        {"groups, last", t("track 12 of 20"), {regex("([0-9]+)", "#$1", Mode::last)}, t("track 12 of #20")},
        {"groups swapped", t("Smith, John.vcf"), {regex("(\\w+), (\\w+)", "$2 $1")}, t("John Smith.vcf")},
        {"a missing group gives nothing", t("abc"), {regex("(b)", "[$2]")}, t("a[]c")},
        {"a group that took no part gives nothing", t("abc"), {regex("(x)?b", "[$1]")}, t("a[]c")},
        {"digits past the group count are text", t("abc"), {regex("(b)", "$12")}, t("ab2c")},
        {"one digit for one group", t("abc"), {regex("(b)", "$1$10$0")}, t("abb0bc")},
        {"one digit for nine groups", t("abcdefghi"), {regex("(a)(b)(c)(d)(e)(f)(g)(h)(i)", "$9$10$99")}, t("ia0i9")},
        {"two digits for ten groups",
         t("abcdefghij"),
         {regex("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "$10$1-$100-$11$09")},
         t("ja-j0-i")},
        {"two digits for twelve groups",
         t("abcdefghijkl"),
         {regex("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "$12$1-$120")},
         t("la-l0")},
        {"a $ before anything else is itself", t("abc"), {regex("b", "US$ $x")}, t("aUS$ $xc")},
        {"a backslash makes a backslash literal", t("abc"), {regex("b", "\\\\$0")}, t("a\\bc")},
        {"a final backslash is dropped", t("abc"), {regex("b", "x\\")}, t("axc")},
        {"compiled case-insensitive", t("ABC"), {regex("b", "x", Mode::all, true)}, t("AxC")},
        {"empty matches, all", t("ab"), {regex("x*", "-")}, t("-a-b-")},
        {"empty matches, first", t("ab"), {regex("x*", "-", Mode::first)}, t("-ab")},
        {"empty matches, last", t("ab"), {regex("x*", "-", Mode::last)}, t("ab-")},
        {"no match leaves the name", t("abc"), {regex("[0-9]", "#", Mode::first)}, t("abc")},
        {"the extension stays out of the match", t("a1.mp3"), {regex("[0-9]", "#")}, t("a#.mp3")},
        {"look-ahead sees the whole name for all", t("banana"), {regex("a(?=n)", "X")}, t("bXnXna")},
        {"look-ahead sees only the first match's text", t("banana"), {regex("a(?=n)", "X", Mode::first)}, t("banana")},
        {"look-behind sees only the last match's text", t("banana"), {regex("(?<=a)n", "X", Mode::last)}, t("banana")},
        {"anchors hold at the ends of the match", t("banana"), {regex("n.$", "X", Mode::first)}, t("banaX")},
        {"a pattern matching empty text replaces the first match once",
         t("IMG_0001.JPG"),
         {regex(".*", "Same", Mode::first)},
         t("Same.JPG")},
        {"a pattern matching empty text replaces the last match once",
         t("IMG_0001.JPG"),
         {regex(".*", "Same", Mode::last)},
         t("IMG_0001Same.JPG")},
        {"a word pattern replaces the first word once", t("ab cd"), {regex("\\w*", "<$0>", Mode::first)}, t("<ab> cd")},
        {"the first match replaced again inside", t("aaa bb"), {regex("a+", "<$0>", Mode::first)}, t("<aaa> bb")},
        {"a pattern backtracking without end fails",
         t("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"),
         {regex("(a+)+$", "x")},
         fails},

        // Characters replaced and deleted.
        {"pairs chain", t("a"), {replaceCharacters(characters("ab"), characters("bc"))}, t("c")},
        {"pairs beyond the shorter list are ignored",
         t("abc"),
         {replaceCharacters(characters("abc"), characters("x"))},
         t("xbc")},
        {"characters are case-sensitive",
         t("Aa"),
         {replaceCharacters(characters("a"), characters("o")), caseInsensitive},
         t("Ao")},
        {"a composed character matches one stored decomposed",
         t("cafe\xcc\x81"),
         {replaceCharacters(characters("\xc3\xa9"), characters("e"))},
         t("cafe")},
        {"a letter does not match inside its accented form",
         t("cafe\xcc\x81"),
         {replaceCharacters(characters("e"), characters("a"))},
         t("cafe\xcc\x81")},
        {"the extension keeps its characters",
         t("a-b.c-d"),
         {replaceCharacters(characters("-"), characters("_"))},
         t("a_b.c-d")},
        {"delete characters", t("my - file"), {deleteCharacters(characters(" -"))}, t("myfile")},
        {"an empty list deletes nothing", t("my - file"), {deleteCharacters({})}, t("my - file")},
        {"delete a flag as one character", t("🇩🇪x🇩🇪"), {deleteCharacters(characters("🇩🇪"))}, t("x")},
        {"delete a decomposed character typed composed",
         t("re\xcc\x81sume\xcc\x81"),
         {deleteCharacters(characters("é"))},
         t("rsum")},

        // Length.
        {"cut before the extension", t("photograph-2019.jpeg"), {maxLength(10)}, t("photo.jpeg")},
        {"a short name is not cut", t("tiny.jpeg"), {maxLength(10)}, t("tiny.jpeg")},
        {"an extension of nine leaves no room", t("a.extension"), {maxLength(10)}, t("a.extension")},
        {"a long extension makes the name longer", t("abcdefgh.extensionx"), {maxLength(10)}, t("abcdefgh.extensionx")},
        {"cut without keeping extensions", t("photograph.jpeg"), {maxLength(8), keepNoExtension}, t("photogra")},
        {"prefix and suffix count, the suffix is cut first",
         t("f.txt"),
         {prefix(t("ab-")), suffix(t("-xyz")), maxLength(10)},
         t("ab-f-x.txt")},
        {"cut in decomposed characters",
         t("e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"),
         {maxLength(8), keepNoExtension},
         t("e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81"
           "e\xcc\x81")},
        {"a family emoji is one character",
         t("👨‍👩‍👧👨‍👩‍👧👨‍👩‍👧.png"),
         {maxLength(5)},
         t("👨‍👩‍👧.png")},
        {"the extension counts in characters", t("abcdef.😀😀"), {maxLength(6)}, t("abc.😀😀")},

        // Case, in the rules of the locale.
        {"upper includes the extension", t("report.txt"), {caseFormat(CaseFormat::upper)}, t("REPORT.TXT")},
        {"lower", t("README.TXT"), {caseFormat(CaseFormat::lower)}, t("readme.txt")},
        {"title by words", t("my first REPORT"), {caseFormat(CaseFormat::title)}, t("My First Report")},
        {"title keeps a name with its extension one word",
         t("report.txt"),
         {caseFormat(CaseFormat::title)},
         t("Report.txt")},
        {"case after the cut",
         t("photograph-2019.jpeg"),
         {maxLength(10), caseFormat(CaseFormat::upper)},
         t("PHOTO.JPEG")},
        {"English upper i", t("istanbul"), {caseFormat(CaseFormat::upper)}, t("ISTANBUL")},
        {"Turkish upper i", t("istanbul.txt"), {caseFormat(CaseFormat::upper)}, t("İSTANBUL.TXT"), "tr_TR"},
        {"Turkish lower I", t("DIŞ"), {caseFormat(CaseFormat::lower)}, t("dış"), "tr_TR"},
        {"Turkish title", t("ilk rapor"), {caseFormat(CaseFormat::title)}, t("İlk Rapor"), "tr_TR"},
        {"German upper sharp s", t("straße"), {caseFormat(CaseFormat::upper)}, t("STRASSE"), "de_DE"},

        // Names that could not name an item in its folder.
        {"an empty name", t("aa"), {deleteCharacters(characters("a"))}, fails},
        {"a dot", t("x"), {replace("x", ".")}, fails},
        {"two dots", t("x"), {replace("x", "..")}, fails},
        {"a slash", t("a b"), {replace(" ", "/")}, fails},
        {"a NUL",
         t("a b"),
         {[](BasicRenamingStrategy& rule) {
             // Built from QChar(0) because t() takes a zero-terminated string and would stop at
             // the NUL, giving empty text.
             rule.name = NameModification::replace(t(" "), QString(QChar(0)), Mode::all, Location::everywhere);
         }},
         fails},
        {"a length of zero", t("abc"), {maxLength(0), keepNoExtension}, fails},
        {"255 bytes", t("a"), {prefix(QString(127, QChar(0xe9)))}, QString(127, QChar(0xe9)) + t("a")},
        {"256 bytes", t("ab"), {prefix(QString(127, QChar(0xe9)))}, fails},
        {"200 bytes, 300 after the case change", QString(100, QChar(0x149)), {caseFormat(CaseFormat::upper)}, fails},
    };
    // The last rows fix the limit of 255 UTF-8 bytes. An é takes 2, so 127 of them and one a make
    // 255 and pass, while ab makes 256 and fails. U+0149 takes 2 bytes, but its upper case is two
    // code points with 3 bytes: 100 of them grow from 200 to 300, which shows that bytes are
    // counted after the case change.
    return table;
}

TEST(BasicRenamingStrategyTest, EveryRowGivesItsNameOrFails) {
    for (const Row& row : rows()) {
        BasicRenamingStrategy rule{QLocale(QString::fromLatin1(row.locale))};
        for (const Rule& change : row.rules) {
            change(rule);
        }
        const RenamingResult result = rule.apply(row.name);
        if (row.expected) {
            EXPECT_TRUE(result.succeeded()) << row.what << ": " << result.error().toStdString();
            // EXPECT_TRUE lets the test go on, so the new name is read only after success, and one
            // bad row does not hide the others.
            if (result.succeeded()) {
                // Compares UTF-8 bytes, so a composed é where the row expects a decomposed one is
                // a mismatch.
                EXPECT_EQ(result.newName().toStdString(), row.expected->toStdString()) << row.what;
            }
        } else {
            EXPECT_FALSE(result.succeeded()) << row.what << ": " << result.newName().toStdString();
        }
        // The same name gives the same answer every time.
        const RenamingResult again = rule.apply(row.name);
        // Failures have to repeat as well, down to the error text, and that includes the pattern
        // that backtracks without end.
        EXPECT_EQ(again.succeeded(), result.succeeded()) << row.what;
        EXPECT_EQ(again.succeeded() ? again.newName() : again.error(),
                  result.succeeded() ? result.newName() : result.error())
            << row.what;
    }
}

TEST(BasicRenamingStrategyTest, ABadPatternIsTheCompilersError) {
    QString error;
    EXPECT_EQ(RenameExpression::compile(t("("), false, &error), nullptr);
    // The pattern is one character long, so offset 1 is its end, where the missing parenthesis is
    // noticed.
    EXPECT_EQ(error, t("U_REGEX_MISMATCHED_PAREN at offset 1"));
    EXPECT_NE(RenameExpression::compile(t("a+"), true), nullptr);
}

TEST(BasicRenamingStrategyTest, ANameThatIsNotUtf8GetsNoNewName) {
    BasicRenamingStrategy rule;
    rule.prefix = t("new-");
    auto item = [](const QByteArray& name) {
        // Keeps the bytes as given; a path built from decoded text would have lost the lone 0xe9
        // before the check could see it.
        return Path(FileSystems::defaultSystem(), FileUrl::fromBytesExactly(QByteArrayLiteral("/tmp/") + name));
    };
    const RenamingResult latin1 = rule.applyToItem(item(QByteArrayLiteral("caf\xe9.txt")));
    EXPECT_FALSE(latin1.succeeded());
    EXPECT_TRUE(latin1.error().contains(t("not valid UTF-8"))) << latin1.error().toStdString();

    // A replacement character that is really in the name is text like any other.
    const RenamingResult replacement = rule.applyToItem(item(QByteArrayLiteral("caf\xef\xbf\xbd.txt")));
    // EF BF BD is the valid encoding of U+FFFD, the very character a failed decoding puts in.
    // Telling the two names apart takes a look at the bytes, not at the decoded text.
    ASSERT_TRUE(replacement.succeeded());
    EXPECT_EQ(replacement.newName(), t("new-caf\xef\xbf\xbd.txt"));
}

// Unlike the strategy's caseFormat, this conversion leaves the extension alone: archive.tar.gz in
// upper case becomes ARCHIVE.TAR.gz, and Report.TXT in lower case keeps its .TXT. A name such as
// .profile has no extension and changes whole.
TEST(CaseConversionTest, TheBaseNameChangesAndTheExtensionStays) {
    const struct {
        const char* name;
        CaseFormat format;
        const char* expected;
        const char* locale;
    } cases[] = {
        {"Report.TXT", CaseFormat::upper, "REPORT.TXT", "en_US"},
        {"Report.TXT", CaseFormat::lower, "report.TXT", "en_US"},
        {"README", CaseFormat::lower, "readme", "en_US"},
        {"archive.tar.gz", CaseFormat::upper, "ARCHIVE.TAR.gz", "en_US"},
        {"my old file.txt", CaseFormat::title, "My Old File.txt", "en_US"},
        {".profile", CaseFormat::upper, ".PROFILE", "en_US"},
        {"notes.", CaseFormat::upper, "NOTES.", "en_US"},
        {"liste.txt", CaseFormat::upper, "LİSTE.txt", "tr_TR"},
        {"Fuß.TXT", CaseFormat::upper, "FUSS.TXT", "de_DE"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(CaseConversion::convertBaseName(t(row.name), row.format, QLocale(QString::fromLatin1(row.locale))),
                  t(row.expected))
            << row.name;
    }
}

} // namespace
} // namespace tarrowin::testing
