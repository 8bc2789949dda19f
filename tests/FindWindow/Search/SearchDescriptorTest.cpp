/*
 * Checks what a search's criteria accept, mostly through one table of criteria, item and expected
 * answer. The table is run twice: once with items given by URL, and once with those on disk opened
 * through their folder, since both ways must agree. Names that need no file use paths that do not
 * exist, while criteria that read attributes, types or links use a scratch folder made once and
 * shared. Separate tests cover patterns that take too long, and the names, text forms, equality
 * and hashes of the options.
 */
#include "FindWindow/Search/SearchDescriptor.h"
#include "Platform/AppleDoubleBuilder.h"
#include "Support/TestEnvironment.h"
#include "Utilities/CapturedLog.h"

#include <QFile>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tarrowin {
namespace {

using Name = NameSearchOption;
// Short names for the table below, where they say whether all values or just one must be found.
const auto And = BooleanOperator::And;
const auto Or = BooleanOperator::Or;

// The criterion's caseSensitive and the option's own ignoring flag are set separately, so a row
// can also combine them in ways that do not match. By default the item's name keeps its case.
SearchDescriptor named(NameSearchOption option, bool caseSensitive = true, bool negate = false) {
    SearchDescriptor criteria;
    criteria.name = SearchDescriptor::NameCriterion{caseSensitive, std::move(option), negate};
    return criteria;
}

// The value is given without a dot. An empty value is a criterion of its own, for names without an
// extension, and not the same as having no criterion.
SearchDescriptor withExtension(const QString& value, bool negate = false) {
    SearchDescriptor criteria;
    criteria.extension = SearchDescriptor::ExtensionCriterion{value, negate};
    return criteria;
}

// Sets one field, named by a pointer to member, and leaves the others unset, so that a row tests
// that criterion alone. The type of the value must be assignable to the field.
template <class Field, class Value> SearchDescriptor with(Field SearchDescriptor::*field, Value value) {
    SearchDescriptor criteria;
    criteria.*field = value;
    return criteria;
}

// Dereferences the compiled pattern unchecked, so each pattern in the table has to compile.
RegularExpression regex(const QString& pattern, quint32 options = 0) {
    return *RegularExpression::compile(pattern, options);
}

// Items on disk for the criteria that look at it; names alone need no item.
class Items {
public:
    // Makes one item for each property under test. Flags are set after the items are created,
    // since an attribute needs something to be attached to.
    Items() {
        folder = QFile::encodeName(testing::TestEnvironment::makeScratchFolder(QStringLiteral("search-criteria")));
        for (const char* file : {"file.txt", "visible", "listed", "flagged-invisible", "stationery", "alias-flagged",
                                 "sidecar-stationery"})
            make(file);
        // "App.app" is a package by its extension alone, "bundle-flagged" will be one by its flag
        // alone, and "folder" is neither.
        for (const char* dir : {"folder", "App.app", "bundle-flagged"})
            ::mkdir(at(dir).constData(), 0755);
        // Hidden by its leading dot only; it is given no flag and is not listed in ".hidden".
        make(".bashrc");
        (void)::symlink("folder", at("link-to-folder").constData());
        (void)::symlink("missing", at("broken-link").constData());
        // Hides the item "listed" by naming it on a line of its own, without changing the item.
        write(".hidden", "listed\n");
        // Each of these values is a single bit, so an item has exactly the property it is named
        // after and no other flag to pass a test by.
        setFlags("flagged-invisible", 0x4000);
        setFlags("stationery", 0x0800);
        setFlags("alias-flagged", 0x8000);
        setFlags("bundle-flagged", 0x2000);
        // A record that only the sidecar a copy from macOS left beside the item holds.
        QByteArray record(32, '\0');
        // The high byte of 0x0800, the same flag that "stationery" has in its attribute.
        record[8] = char(0x08);
        // The sidecar is named after the item with "._" in front. The item itself gets no
        // attribute, so only reading the sidecar can find the flag.
        write("._sidecar-stationery", testing::appleDoubleBytes(record, {}));
    }

    // An empty name gives the folder's own path with a slash at the end, which the test of a
    // listed folder relies on.
    QByteArray at(const QByteArray& name) const { return folder + "/" + name; }

private:
    void make(const QByteArray& name) const { write(name, "x"); }
    // If the file cannot be opened, the descriptor is -1, the write fails too and the expectation
    // reports it. Expectations do not end the constructor, so the remaining items are still made.
    void write(const QByteArray& name, const QByteArray& contents) const {
        const int descriptor = ::open(at(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::write(descriptor, contents.constData(), size_t(contents.size())), contents.size());
        ::close(descriptor);
    }
    // Writes a 32-byte record with the flags in bytes 8 and 9, high byte first: 0x4000 becomes
    // 0x40 and 0x00. The remaining bytes stay zero. The file system has to support user
    // attributes, or the expectation fails.
    void setFlags(const QByteArray& name, quint16 flags) const {
        QByteArray record(32, '\0');
        record[8] = char(flags >> 8);
        record[9] = char(flags & 0xff);
        EXPECT_EQ(::setxattr(at(name).constData(), "user.com.apple.FinderInfo", record.constData(), 32, 0), 0);
    }

    // The scratch folder's path as bytes, to which at() adds the slash and the name.
    QByteArray folder;
};

// The items are made on the first call and shared by the tests after it. They are handed out
// const, and a test must not change them on disk either, or the answers of other rows would
// change.
const Items& items() {
    static const Items made;
    return made;
}

// One row of the table. The same row is read by both tests that run it, so the item's form also
// decides which of them use it.
struct Case {
    // Printed when a row fails; the rows have no other name to find them by.
    const char* what;
    SearchDescriptor criteria;
    // A bare name stands for an item that need not exist; "@name" is the item of that name on disk.
    QByteArray item;
    // The answer of the whole predicate, after any negation.
    bool passes;
};

// "@listed" becomes the path of that item in the scratch folder, and "gone" becomes a path in a
// folder that does not exist. Such a path still has a name to test, but anything that has to be
// read from disk fails, which is what the unreadable rows need.
FileUrl urlOf(const QByteArray& item) {
    if (item.startsWith('@'))
        return FileUrl::fromBytesExactly(items().at(item.mid(1)));
    // The bytes are passed on exactly, so a name such as "caf\xe9.txt", which is not UTF-8,
    // reaches the criteria unchanged.
    return FileUrl::fromBytesExactly("/no-such-folder-here/" + item);
}

// Six bytes and five code points, but four characters as length counts them; with ".txt" that
// makes eight.
const QByteArray nfdCafe = "Cafe\xcc\x81"; // "Cafe" and a combining acute accent
// Five code points, three people and two joiners, that count as one character. With ".png" the
// length is five.
const QByteArray family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"; // one emoji
// Two code points that form one flag, so the length with ".txt" is five again.
const QByteArray flag = "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa"; // two regional letters

// Builds the table anew on each call, after the tests have begun, because it uses patterns and
// values that are made at run time. Rows with "@" run in both table tests and the others in the
// first only. To cover a new rule, add a row that passes and one that fails, since a criterion
// that is ignored lets an item through.
std::vector<Case> cases() {
    // The only rows that set two criteria use this descriptor; both have to hold.
    SearchDescriptor nameAndExtension = named(Name::contains({"a"}, And, false));
    // With name "a" and extension "png", "a.png" passes, while "a.jpg" fails by its extension and
    // "b.png" by its name.
    nameAndExtension.extension = SearchDescriptor::ExtensionCriterion{"png", false};
    // The option's flag lower-cases the values and the criterion's lower-cases the name. With both
    // ignoring case, "Read" and "README.md" become "read" and "readme.md" and match. With only the
    // option ignoring it, "read" is looked for in "README" and not found. An item that cannot be
    // read is not a folder, a normal file, a link or a package, so the negated rows for links,
    // aliases and packages let it pass.
    return {
        {"no criterion passes a file", {}, "@file.txt", true},
        {"no criterion passes a folder", {}, "@folder", true},
        {"contains all: both values", named(Name::contains({"a", "b"}, And, false)), "ab.txt", true},
        {"contains all: one value missing", named(Name::contains({"a", "b"}, And, false)), "a.txt", false},
        {"contains any: both values", named(Name::contains({"a", "b"}, Or, false)), "ab.txt", true},
        {"contains any: one value", named(Name::contains({"a", "b"}, Or, false)), "a.txt", true},
        {"contains any: none", named(Name::contains({"a", "b"}, Or, false)), "x.txt", false},
        {"contains no values passes", named(Name::contains({}, And, false)), "x.txt", true},
        {"contains an empty value fails", named(Name::contains({""}, And, false)), "a.txt", false},
        {"starts with an empty value passes", named(Name::startsWith({""}, false)), "a.txt", true},
        {"ends with an empty value passes", named(Name::endsWith({""}, false)), "a.txt", true},
        {"is an empty value fails", named(Name::is({""}, false)), "a.txt", false},
        {"case ignored on both sides", named(Name::contains({"Read"}, And, true), false), "README.md", true},
        {"case kept: other case fails", named(Name::contains({"Read"}, And, false), true), "README.md", false},
        {"case kept: same case passes", named(Name::contains({"Read"}, And, false), true), "ReadMe", true},
        {"ignoring case lower-cases only the values", named(Name::contains({"Read"}, And, true), true), "README",
         false},
        {"ends with sees the extension", named(Name::endsWith({"txt"}, false)), "notes.txt", true},
        {"is sees the extension", named(Name::is({"notes"}, false)), "notes.txt", false},
        {"is the whole name", named(Name::is({"x", "notes.txt"}, false)), "notes.txt", true},
        {"starts with one of the values", named(Name::startsWith({"x", "no"}, false)), "notes.txt", true},
        {"negated contains: without the value", named(Name::contains({"a"}, And, false), true, true), "b.txt", true},
        {"negated contains: with the value", named(Name::contains({"a"}, And, false), true, true), "a.txt", false},
        {"pattern found anywhere", named(Name::matches(regex("a"))), "cat.png", true},
        {"anchored pattern: whole name", named(Name::matches(regex("^a$"))), "a", true},
        {"anchored pattern: longer name", named(Name::matches(regex("^a$"))), "ab", false},
        {"case-insensitive pattern", named(Name::matches(regex("^read", RegularExpression::caseInsensitive)), false),
         "README.md", true},
        {"pattern sees the name unnormalised", named(Name::matches(regex("e\\x{301}"))), nfdCafe + ".txt", true},
        {"length equal", named(Name::length(5)), "a.txt", true},
        {"length is not at least", named(Name::length(5)), "ab.txt", false},
        {"length counts combining marks with their letter", named(Name::length(8)), nfdCafe + ".txt", true},
        {"length counts an emoji sequence once", named(Name::length(5)), family + ".png", true},
        {"length counts a flag once", named(Name::length(5)), flag + ".txt", true},
        {"extension equal", withExtension("txt"), "a.txt", true},
        {"extension is case-sensitive", withExtension("txt"), "a.TXT", false},
        {"extension is after the last dot", withExtension("txt"), "a.txt.gz", false},
        {"extension of several dots", withExtension("gz"), "archive.tar.gz", true},
        {"extension is only the last part", withExtension("tar.gz"), "archive.tar.gz", false},
        {"empty extension: no dot", withExtension(""), "README", true},
        {"empty extension: with extension", withExtension(""), "a.txt", false},
        {"empty extension: trailing dot", withExtension(""), "a.", true},
        {"dot-name's extension is after the dot", withExtension("bashrc"), ".bashrc", true},
        {"negated extension", withExtension("txt", true), "a.png", true},
        {"negated extension on a match", withExtension("txt", true), "a.txt", false},
        {"hidden: dot-name", with(&SearchDescriptor::invisible, true), "@.bashrc", true},
        {"hidden: listed in .hidden", with(&SearchDescriptor::invisible, true), "@listed", true},
        {"hidden: invisible flag", with(&SearchDescriptor::invisible, true), "@flagged-invisible", true},
        {"hidden: visible item", with(&SearchDescriptor::invisible, true), "@visible", false},
        {"visible: dot-name", with(&SearchDescriptor::invisible, false), "@.bashrc", false},
        {"visible: listed", with(&SearchDescriptor::invisible, false), "@listed", false},
        {"visible: flagged", with(&SearchDescriptor::invisible, false), "@flagged-invisible", false},
        {"visible: visible item", with(&SearchDescriptor::invisible, false), "@visible", true},
        {"visible: an unreadable item counts as visible", with(&SearchDescriptor::invisible, false), "gone", true},
        {"hidden: an unreadable dot-name is hidden", with(&SearchDescriptor::invisible, true), ".gone", true},
        {"package: bundle extension", with(&SearchDescriptor::isPackage, true), "@App.app", true},
        {"package: bundle flag", with(&SearchDescriptor::isPackage, true), "@bundle-flagged", true},
        {"package: plain folder", with(&SearchDescriptor::isPackage, true), "@folder", false},
        {"package: file", with(&SearchDescriptor::isPackage, true), "@file.txt", false},
        {"no package: plain folder", with(&SearchDescriptor::isPackage, false), "@folder", true},
        {"no package: unreadable item", with(&SearchDescriptor::isPackage, false), "gone.app", true},
        {"directory: folder", with(&SearchDescriptor::type, TypeDescriptor::directory()), "@folder", true},
        {"directory: package folder", with(&SearchDescriptor::type, TypeDescriptor::directory()), "@App.app", true},
        {"directory: file", with(&SearchDescriptor::type, TypeDescriptor::directory()), "@file.txt", false},
        {"directory: link to a folder", with(&SearchDescriptor::type, TypeDescriptor::directory()), "@link-to-folder",
         false},
        {"directory: unreadable", with(&SearchDescriptor::type, TypeDescriptor::directory()), "gone", false},
        {"normal file: a file", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, false)),
         "@file.txt", true},
        {"normal file: a folder", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, false)),
         "@folder", false},
        {"normal file: a package folder", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, false)),
         "@App.app", false},
        {"normal file: a link to a folder",
         with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, false)), "@link-to-folder", true},
        {"normal file: a broken link", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, false)),
         "@broken-link", true},
        {"normal file: unreadable", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, false)),
         "gone", false},
        {"not a normal file: a folder", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, true)),
         "@folder", true},
        {"not a normal file: a file", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::normal, true)),
         "@file.txt", false},
        {"never-built kind passes", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::video, false)),
         "@folder", true},
        {"symlink: a link", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::symlink, false)),
         "@link-to-folder", true},
        {"symlink: a broken link", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::symlink, false)),
         "@broken-link", true},
        {"symlink: a file", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::symlink, false)), "@file.txt",
         false},
        {"no symlink: a file", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::symlink, true)),
         "@file.txt", true},
        {"no symlink: a link", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::symlink, true)),
         "@link-to-folder", false},
        {"no symlink: unreadable", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::symlink, true)), "gone",
         true},
        {"alias: a link", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::alias, false)),
         "@link-to-folder", true},
        {"alias: alias flag", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::alias, false)),
         "@alias-flagged", true},
        {"alias: a file", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::alias, false)), "@file.txt",
         false},
        {"no alias: unreadable", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::alias, true)), "gone",
         true},
        {"stationery: flag", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::stationery, false)),
         "@stationery", true},
        {"stationery: flag in the sidecar",
         with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::stationery, false)), "@sidecar-stationery", true},
        {"stationery: no flag", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::stationery, false)),
         "@file.txt", false},
        {"no stationery: no flag", with(&SearchDescriptor::type, TypeDescriptor::file(FileKind::stationery, true)),
         "@file.txt", true},
        {"name and extension: both", nameAndExtension, "a.png", true},
        {"name and extension: extension differs", nameAndExtension, "a.jpg", false},
        {"name and extension: name differs", nameAndExtension, "b.png", false},
        {"upper-case letters beyond ASCII", named(Name::contains({"ÄRGER"}, And, true), false), "Ärger.txt", true},
        {"full lower-case mapping of dotted capital I", named(Name::is({"İSTANBUL"}, true), false), "İstanbul", true},
        {"full mapping keeps the dot above", named(Name::is({"istanbul"}, true), false), "İstanbul", false},
        {"a composed value finds a decomposed name", named(Name::contains({"Café"}, And, false)), nfdCafe + ".txt",
         true},
        {"a decomposed value finds a composed name", named(Name::contains({QString::fromUtf8(nfdCafe)}, And, false)),
         "Café.txt", true},
        {"a base letter is not contained in its accented form", named(Name::contains({"Cafe"}, And, false)), "Café.txt",
         false},
        {"nor in the decomposed form", named(Name::contains({"Cafe"}, And, false)), nfdCafe + ".txt", false},
        {"is by canonical equivalence", named(Name::is({"Café.txt"}, false)), nfdCafe + ".txt", true},
        {"extension by canonical equivalence", withExtension("café"), "x." + nfdCafe.toLower(), true},
        {"not UTF-8: contains", named(Name::contains({"caf"}, And, false)), "caf\xe9.txt", true},
        {"not UTF-8: extension", withExtension("txt"), "caf\xe9.txt", true},
        {"not UTF-8: shown as a replacement character", named(Name::is({"caf\uFFFD.txt"}, false)), "caf\xe9.txt", true},
        {"not UTF-8: length", named(Name::length(8)), "caf\xe9.txt", true},
        {"not UTF-8: pattern", named(Name::matches(regex("^caf.\\.txt$"))), "caf\xe9.txt", true},
        {"not UTF-8: lower-cased around the bad byte", named(Name::contains({"caf"}, And, true), false), "CAF\xe9.TXT",
         true},
        {"case ignored: first letter", named(Name::is({"a"}, true), false), "A", true},
        {"case ignored: last letter", named(Name::is({"z"}, true), false), "Z", true},
        {"case ignored: both ends in one value", named(Name::contains({"Az"}, And, true), false), "xaZx", true},
        {"case ignored: ends of the alphabet in a pattern",
         named(Name::matches(regex("^az$", RegularExpression::caseInsensitive))), "AZ", true},
        {"case ignored: the sign before A is no letter", named(Name::is({"x`"}, true), false), "x@", false},
        {"case ignored: the sign after Z is no letter", named(Name::is({"x{"}, true), false), "x[", false},
        {"case ignored: the signs next to a and z stay", named(Name::is({"x@[`{"}, true), false), "x@[`{", true},
        {"case ignored: a letter beyond ASCII at the end of a name", named(Name::endsWith({"Ž"}, true), false), "ABŽ",
         true},
        {"negated beyond ASCII: with the value", named(Name::contains({"é"}, And, false), true, true), "Café.txt",
         false},
        {"negated beyond ASCII: without the value", named(Name::contains({"é"}, And, false), true, true), "Cafe.txt",
         true},
        {"negated beyond ASCII: decomposed name", named(Name::contains({"Café"}, And, false), true, true),
         nfdCafe + ".txt", false},
        {"negated beyond ASCII: other case ignored", named(Name::contains({"ärger"}, And, true), false, true),
         "ÄRGER.txt", false},
        {"negated beyond ASCII: other case kept", named(Name::contains({"ärger"}, And, false), true, true), "ÄRGER.txt",
         true},
        {"negated beyond ASCII: starts with", named(Name::startsWith({"Ä"}, false), true, true), "Ärger", false},
        {"negated beyond ASCII: is", named(Name::is({"İstanbul"}, false), true, true), "Istanbul", true},
        {"negated beyond ASCII: pattern", named(Name::matches(regex("é")), true, true), "Café", false},
        {"negated beyond ASCII: length", named(Name::length(4), true, true), "Café", false},
        {"negated beyond ASCII: extension", withExtension("café", true), "x." + nfdCafe.toLower(), false},
        {"negated beyond ASCII: other extension", withExtension("café", true), "x.cafe", true},
        {"negated not UTF-8: with the value", named(Name::contains({"caf"}, And, false), true, true), "caf\xe9.txt",
         false},
        {"negated not UTF-8: without the value", named(Name::contains({"zz"}, And, false), true, true), "caf\xe9.txt",
         true},
    };
}

// Runs the full table by URL, with a fresh predicate for each row. A failed row does not stop the
// others, so one run shows all that differ.
TEST(SearchDescriptorTest, TestsEachItemAsTheCriteriaSay) {
    for (const Case& row : cases()) {
        // The description and the item's bytes are added because the two booleans alone would not
        // say which row failed.
        EXPECT_EQ(row.criteria.asPredicate().test(urlOf(row.item)), row.passes)
            << row.what << ": " << row.item.constData();
    }
}

// Repeats the rows with items on disk, this time by entry name and open folder instead of a full
// path.
TEST(SearchDescriptorTest, AnEntryOfAListedFolderGivesTheSameAnswers) {
    // The walk tests entries through their open folder with the listing's type; the answers must not differ.
    const QByteArray folder = items().at("");
    // O_DIRECTORY makes the open fail if the path is anything but a folder.
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    // Ends the test here on failure, before an invalid descriptor is used for the folder.
    ASSERT_GE(descriptor, 0);
    // The path from at("") ends in a slash, which chopped(1) takes off. The descriptor is used for
    // the entries tested in the loop, so it is closed only after it.
    const SearchItem::Folder listed(descriptor, folder.chopped(1));
    for (const Case& row : cases()) {
        // Bare names stand for items in a folder that does not exist, so they cannot be entries of
        // this one.
        if (!row.item.startsWith('@'))
            continue;
        // Drops the "@", which marks the row and is no part of the name on disk.
        const std::string name = row.item.mid(1).toStdString();
        // DT_UNKNOWN is what a listing reports when the file system does not give a type. The type
        // then has to be found by looking at the item, so rows about folders and links test that
        // path.
        const SearchItem entry(listed, name, DT_UNKNOWN);
        EXPECT_EQ(row.criteria.asPredicate().test(entry), row.passes) << row.what;
    }
    ::close(descriptor);
}

// A pattern that is too slow for a name must not hold up the search or fill the log.
TEST(SearchDescriptorTest, APatternThatRunsOutOfTimeMatchesNothingAndWarnsOnce) {
    // Set up before the predicate is built and used, so that its warnings are captured.
    testing::CapturedLog log;
    // A run of n letters can be split between the two plus signs in 2^(n-1) ways, and a "b" at the
    // end makes each of them fail. For 40 letters that is 2^39, over 500 billion, far more than a
    // matcher can try in reasonable time.
    const SearchDescriptor criteria = named(Name::matches(regex("^(a+)+$")));
    // One predicate is used for all three names, as a search would use it, so the single warning
    // below covers repeated failures.
    const auto predicate = criteria.asPredicate();
    const QByteArray name = QByteArray(40, 'a') + "b";
    // A name that ran out of time gives the same answer as one that does not match. Only the
    // warning shows that the limit was reached.
    EXPECT_FALSE(predicate.test(FileUrl::fromBytesExactly("/x/" + name)));
    EXPECT_FALSE(predicate.test(FileUrl::fromBytesExactly("/x/" + name + "b")));
    // Running out of time on one name does not spoil the pattern for later ones: "aaa" matches at
    // the first attempt.
    EXPECT_TRUE(predicate.test(FileUrl::fromBytesExactly("/x/aaa")));
    // Two names ran out of time, but just one warning is expected.
    EXPECT_EQ(testing::CapturedLog::messages(QStringLiteral("NameSearchOption"), LogLevel::Warning).size(), 1);
}

// The history compares entries and stores the kinds by name, so equality and these texts must stay
// as they are or stored entries would no longer be recognised.
TEST(SearchDescriptorTest, OptionsKnowTheirNamesValuesAndEquality) {
    EXPECT_EQ(Name::contains({"a", "b"}, Or, true).caseName(), "contains");
    // Values are joined by line breaks, the same form in which the name field holds them, one on
    // each line.
    EXPECT_EQ(Name::contains({"a", "b"}, Or, true).valueString(), "a\nb");
    EXPECT_EQ(Name::startsWith({"a"}, true).caseName(), "startsWith");
    EXPECT_EQ(Name::endsWith({"a"}, true).caseName(), "endsWith");
    EXPECT_EQ(Name::is({"a"}, true).caseName(), "is");
    EXPECT_EQ(Name::matches(regex("^a.*")).caseName(), "matches");
    EXPECT_EQ(Name::matches(regex("^a.*")).valueString(), "^a.*");
    EXPECT_EQ(Name::length(12).caseName(), "length");
    // A length has no list of values; its text is the number in decimal.
    EXPECT_EQ(Name::length(12).valueString(), "12");

    EXPECT_EQ(Name::contains({"a"}, Or, true), Name::contains({"a"}, Or, true));
    // The way the values are joined is part of the option, even with a single value, where And and
    // Or find the same names.
    EXPECT_NE(Name::contains({"a"}, Or, true), Name::contains({"a"}, And, true));
    // The order of the values counts too, though both options would accept the same names.
    EXPECT_NE(Name::contains({"a", "b"}, Or, true), Name::contains({"b", "a"}, Or, true));
    EXPECT_NE(Name::startsWith({"a"}, true), Name::endsWith({"a"}, true));
    // These two are compiled separately, so they must be compared by pattern text and options and
    // not by the compiled object.
    EXPECT_EQ(Name::matches(regex("a")), Name::matches(regex("a")));
    EXPECT_NE(Name::matches(regex("a")), Name::matches(regex("a", RegularExpression::caseInsensitive)));
    // Equal options must have equal hashes, or a hashed container would hold both. Different
    // options may share a hash, so nothing is expected of those.
    EXPECT_EQ(qHash(Name::matches(regex("a"))), qHash(Name::matches(regex("a"))));
    EXPECT_EQ(qHash(Name::is({"a"}, false)), qHash(Name::is({"a"}, false)));
    // A pattern that does not compile gives an empty result, so code that takes patterns from
    // outside has to check it before use.
    EXPECT_FALSE(RegularExpression::compile(QStringLiteral("[")).has_value());

    // These words are what a stored history entry holds as its joinType.
    EXPECT_EQ(textValue(And), "and");
    EXPECT_EQ(textValue(Or), "or");
    EXPECT_EQ(booleanOperatorFromText(QStringLiteral("or")), Or);
    // An unknown word gives no operator at all, which leaves the choice of a default to the
    // caller.
    EXPECT_FALSE(booleanOperatorFromText(QStringLiteral("xor")).has_value());
}

} // namespace
} // namespace tarrowin
