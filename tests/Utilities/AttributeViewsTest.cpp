/*
 * Checks what the attribute views and the Files helpers report about real items. Each test makes
 * files, folders or links in the fixture's folder, often adds extended attributes under the
 * user.com.apple names, and compares the facts read back. A view pointer is null where an item
 * cannot be described, while a single missing fact is an empty optional. Some tests depend on the
 * machine: the ownership test needs root, and the date test needs a file system that records birth
 * times.
 */
#include "Platform/PropertyListText.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FinderLabels.h"
#include "Utilities/Files.h"
#include "Utilities/FullAttributeView.h"
#include "Utilities/ItemFixture.h"
#include "Utilities/PosixFileAttributeView.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarrowin;
using AttributeViewsTest = tarrowin::testing::ItemFixture;

TEST_F(AttributeViewsTest, AMissingItemHasNoViewsAndNoFacts) {
    const Path missing = path("missing");
    EXPECT_EQ(system.basicAttributes(missing), nullptr);
    EXPECT_EQ(system.posixAttributes(missing), nullptr);
    EXPECT_EQ(system.finderAttributes(missing), nullptr);
    EXPECT_EQ(system.allAttributes(missing), nullptr);
    EXPECT_FALSE(Files::dates(missing).has_value());
    EXPECT_FALSE(Files::type(missing).has_value());
    // No answer at all, where an empty folder gives {0, 0}, so callers can tell the two apart.
    EXPECT_FALSE(Files::countContents(missing, true).has_value());
    EXPECT_FALSE(Files::comment(missing).has_value());
}

TEST_F(AttributeViewsTest, LinksAreDescribedAsLinks) {
    makeFolder("target");
    write("target/inside", "1234");
    // One link leads nowhere and the other to a folder. The dangling one still has an owner and
    // Finder facts, but neither a basic view nor a type, and the full view is missing along with
    // the basic one.
    ASSERT_EQ(::symlink("nowhere", at("broken").constData()), 0);
    ASSERT_EQ(::symlink("target", at("toFolder").constData()), 0);

    EXPECT_NE(system.posixAttributes(path("broken")), nullptr);
    EXPECT_NE(system.finderAttributes(path("broken")), nullptr);
    EXPECT_EQ(system.basicAttributes(path("broken")), nullptr);
    EXPECT_EQ(system.allAttributes(path("broken")), nullptr);
    EXPECT_FALSE(Files::type(path("broken")).has_value());

    const auto link = system.allAttributes(path("toFolder"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isSymbolicLink());
    EXPECT_TRUE(link->isAlias());
    EXPECT_FALSE(link->isDirectory());
    // The size is Unknown and not that of the folder behind the link, which holds 4 bytes.
    EXPECT_EQ(link->totalSize(), FileSize::Unknown);
    EXPECT_EQ(link->dataSize(), FileSize::Unknown);
    EXPECT_EQ(Files::type(path("toFolder")), FileType::alias);
    // The link counts as a folder and is not followed, so "inside" is counted once.
    EXPECT_EQ(Files::countContents(Path(system, FileUrl::fromPathBytes(folder)), true), (Files::ContentCounts{2, 2}));
}

TEST_F(AttributeViewsTest, FolderTotalsAndCountsCoverEveryDepthOnce) {
    makeFolder("tree");
    write("tree/a", QByteArray(100, 'a'));
    write("tree/.hidden-b", QByteArray(200, 'b'));
    makeFolder("tree/empty");
    makeFolder("emptyFolder");
    makeFolder("tree/loop");
    // A link back to an ancestor: the total does not follow it, the count follows it once.
    ASSERT_EQ(::symlink("..", at("tree/loop/up").constData()), 0);

    const auto tree = system.basicAttributes(path("tree"));
    ASSERT_NE(tree, nullptr);
    // The two files give 300 bytes, the hidden one included, and the link adds 2, the length of
    // its text "..". For a folder the allocated number equals the actual one.
    EXPECT_EQ(tree->totalSize(), (FileSize{300 + 2, 300 + 2}));
    // Files come first and folders second: a and .hidden-b make 2, while empty, loop and the link
    // up make 3.
    EXPECT_EQ(Files::countContents(path("tree"), true), (Files::ContentCounts{2, 3}));
    EXPECT_EQ(system.basicAttributes(path("emptyFolder"))->totalSize(), (FileSize{0, 0}));
    EXPECT_EQ(Files::countContents(path("emptyFolder"), true), (Files::ContentCounts{0, 0}));
    // A file has no contents, which counts as zeros and not as a missing answer.
    EXPECT_EQ(Files::countContents(path("tree/a"), true), (Files::ContentCounts{0, 0}));
    EXPECT_EQ(Files::type(path("tree")), FileType::directory);
    EXPECT_EQ(Files::type(path("tree/a")), FileType::regular);
}

TEST_F(AttributeViewsTest, AFolderTotalIsTheSumOfItsItemsTotalsResourceForksIncluded) {
    makeFolder("forked");
    write("forked/document", QByteArray(100, 'd'));
    setAttribute("forked/document", "user.com.apple.ResourceFork", QByteArray(1000, 'r'));
    write("forked/plain", QByteArray(10, 'p'));

    const auto document = system.basicAttributes(path("forked/document"));
    ASSERT_NE(document, nullptr);
    // The 100 bytes of data and the 1000 of the resource fork. The folder then has 1100 + 10 =
    // 1110.
    EXPECT_EQ(document->totalSize().actual, 1100);
    EXPECT_EQ(system.basicAttributes(path("forked"))->totalSize(), (FileSize{1110, 1110}));
}

// Deeper than a path may be long: each level's name is 10 bytes, 1,500 levels make 16,500 bytes of path.
TEST_F(AttributeViewsTest, AFolderNested1500DeepIsCountedToTheBottom) {
    makeFolder("deep");
    int level = ::open(at("deep").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Every level is made relative to the open descriptor of the one above, because the full path
    // would soon be too long for a system call. Only the current level stays open from one round
    // to the next. If opening a level fails, the loop stops and the counts below do not match.
    for (int index = 1; index <= 1500 && level >= 0; ++index) {
        // Padding to four digits keeps every name at 10 bytes: 7 becomes level-0007.
        const QByteArray name = "level-" + QByteArray::number(index).rightJustified(4, '0');
        ASSERT_EQ(::mkdirat(level, name.constData(), 0755), 0);
        const int file = ::openat(level, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(::write(file, "1234", 4), 4);
        ::close(file);
        const int next = ::openat(level, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(level);
        level = next;
    }
    ::close(level);

    EXPECT_EQ(Files::countContents(path("deep"), true), (Files::ContentCounts{1500, 1500}));
    // Without recursion only the one file directly inside counts, and the subfolder next to it is
    // left out.
    EXPECT_EQ(Files::countContents(path("deep"), false), (Files::ContentCounts{1, 0}));
    // 1500 files of 4 bytes each.
    EXPECT_EQ(system.basicAttributes(path("deep"))->totalSize(), (FileSize{6000, 6000}));
    // The tree is removed here by rm, which can descend further than one path can name.
    EXPECT_EQ(std::system(("rm -rf '" + at("deep") + "'").constData()), 0);
}

TEST_F(AttributeViewsTest, DatesKeepNanosecondsAndTheBirthTimeIsRead) {
    write("file", "x");
    // utimensat takes the access time first and the modification time second.
    const timespec times[2] = {{1500000000, 111222333}, {1600000000, 444555666}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("file").constData(), times, 0), 0);
    const auto view = system.basicAttributes(path("file"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lastAccessedDate(), (FileTime{1500000000, 111222333}));
    EXPECT_EQ(view->lastModifiedDate(), (FileTime{1600000000, 444555666}));
    ASSERT_TRUE(view->creationDate().has_value()) << "the build folder's file system records birth times";
    // Setting the times does not change the birth time, so it is the moment the test made the file
    // and lies after the modification date set above.
    EXPECT_GT(view->creationDate()->seconds, 1600000000);
    const auto dates = Files::dates(path("file"));
    ASSERT_TRUE(dates.has_value());
    EXPECT_EQ(dates->lastModified, (FileTime{1600000000, 444555666}));
    // How much space one byte takes depends on the file system, so the allocated part is compared
    // with itself and only the 1 is really checked.
    EXPECT_EQ(view->totalSize(), (FileSize{1, view->totalSize().allocated}));
}

TEST_F(AttributeViewsTest, ReadingEveryViewLeavesTheAccessDate) {
    write("report", "%PDF-1.4 made up");
    // An access date before the modification date is one the kernel would otherwise move on the next read.
    const timespec times[2] = {{1000000000, 5}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, at("report").constData(), times, 0), 0);
    const auto view = system.allAttributes(path("report"));
    ASSERT_NE(view, nullptr);
    (void)view->kind();
    (void)view->comments();
    (void)view->tags();
    (void)view->totalSize();
    // Asks for a new view, because the first one was made before the reads and could still hold
    // the old date.
    EXPECT_EQ(system.basicAttributes(path("report"))->lastAccessedDate(), (FileTime{1000000000, 5}));
}

TEST_F(AttributeViewsTest, OwnerGroupAndPermissions) {
    write("file", "");
    // The mode also has the set-user-ID and execute bits, and neither appears in the permissions
    // expected below, which list only reading and writing.
    ASSERT_EQ(::chmod(at("file").constData(), 04755), 0);
    auto view = system.posixAttributes(path("file"));
    ASSERT_NE(view, nullptr);
    // True only when the tests run as root, which the chown to another user below requires as
    // well.
    EXPECT_EQ(view->owner(), QStringLiteral("root"));
    EXPECT_EQ(view->group(), QStringLiteral("root"));
    EXPECT_EQ(view->permissions(), (FilePermissions{FilePermissions::ownerRead, FilePermissions::ownerWrite,
                                                    FilePermissions::groupRead, FilePermissions::globalRead}));
    // These ids are taken to belong to no account, so there is no name to show and the view
    // answers with question marks. The view is asked for again to see the new owner.
    ASSERT_EQ(::chown(at("file").constData(), 54321, 54321), 0);
    view = system.posixAttributes(path("file"));
    EXPECT_EQ(view->owner(), QStringLiteral("????"));
    EXPECT_EQ(view->group(), QStringLiteral("????"));
}

TEST_F(AttributeViewsTest, HiddenFromADotTheHiddenListOrTheInvisibleFlag) {
    for (const char* name : {".dot", "listed", "flagged", "plain"})
        write(name, "");
    // One name to a line. No item here is called other, and listed comes second, so reading only
    // the first line would miss it.
    write(".hidden", "other\nlisted\n");
    setAttribute("flagged", "user.com.apple.FinderInfo", finderRecord("", "", 0x4000));
    EXPECT_TRUE(system.basicAttributes(path(".dot"))->isInvisible());
    EXPECT_TRUE(system.basicAttributes(path("listed"))->isInvisible());
    EXPECT_TRUE(system.basicAttributes(path("flagged"))->isInvisible());
    EXPECT_FALSE(system.basicAttributes(path("plain"))->isInvisible());
}

TEST_F(AttributeViewsTest, FinderRecordGivesCodesAndFlagsAtAnyLength) {
    struct Case {
        const char* name;
        QByteArray record;
        std::optional<QString> type;
        std::optional<QString> creator;
        bool stationery;
        bool extensionHidden;
    };
    // The flags 0x0800 alone make an item stationery, as the long case shows, so in 0x0810 the
    // remaining 0x0010 hides the extension. 0xF700 sets the bits around 0x0800 but not that one,
    // so it is not stationery. Records that end early give what they hold: 4 bytes are a type, 8
    // bytes a type and a creator, and flags that are not there read as false. Bytes past the
    // record's usual length change nothing.
    const Case cases[] = {
        {"full", finderRecord("TEXT", "ttxt", 0x0810), QStringLiteral("TEXT"), QStringLiteral("ttxt"), true, true},
        {"zeros", QByteArray(32, '\0'), std::nullopt, std::nullopt, false, false},
        {"notStationery", finderRecord("", "", 0xF700), std::nullopt, std::nullopt, false, false},
        {"short", QByteArray("ABCD", 4), QStringLiteral("ABCD"), std::nullopt, false, false},
        {"eightBytes", QByteArray("ABCDEFGH", 8), QStringLiteral("ABCD"), QStringLiteral("EFGH"), false, false},
        {"long", finderRecord("LONG", "", 0x0800) + QByteArray(200, '\x7f'), QStringLiteral("LONG"), std::nullopt, true,
         false},
        {"empty", QByteArray(), std::nullopt, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        write(c.name, "");
        setAttribute(c.name, "user.com.apple.FinderInfo", c.record);
        const auto view = system.allAttributes(path(c.name));
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(view->typeCode(), c.type) << c.name;
        EXPECT_EQ(view->creatorCode(), c.creator) << c.name;
        EXPECT_EQ(view->isStationary(), c.stationery) << c.name;
        EXPECT_EQ(view->isExtensionHidden(), c.extensionHidden) << c.name;
        EXPECT_FALSE(view->isNameLocked());
        EXPECT_FALSE(view->lastBackupDate().has_value());
    }
}

TEST_F(AttributeViewsTest, CommentsFromAnyPropertyListOfOneText) {
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><string>from xml</string></plist>\n";
    // A valid property list, but of a number and not of text, so it gives no comment.
    const QByteArray number = "<?xml version=\"1.0\"?><plist version=\"1.0\"><integer>7</integer></plist>";
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> comment;
    };
    // An encoded empty text is a comment that happens to be empty, whereas zero bytes are no
    // property list and give none. The garbage and large cases start with the binary header
    // bplist00, so recognising the header is not enough to accept them.
    const Case cases[] = {
        {"binary", *PropertyListText::encodeBinary(QStringLiteral("short text")), QStringLiteral("short text")},
        {"xml", xml, QStringLiteral("from xml")},
        {"emptyText", *PropertyListText::encodeBinary(QString()), QString()},
        {"number", number, std::nullopt},
        {"garbage", QByteArray("bplist00\xff\xff\xff", 11), std::nullopt},
        {"large", QByteArray("bplist00") + QByteArray(3900, '\xd5'), std::nullopt},
        {"zeroLength", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        write(c.name, "");
        setAttribute(c.name, "user.com.apple.metadata:kMDItemFinderComment", c.bytes);
        // Both ways to the comment must agree for every record.
        EXPECT_EQ(Files::comment(path(c.name)), c.comment) << c.name;
        EXPECT_EQ(system.finderAttributes(path(c.name))->comments(), c.comment) << c.name;
    }
}

TEST_F(AttributeViewsTest, KindsPackagesAndLocks) {
    write("notes.txt", "plain words\n");
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    write("unknown", QByteArray("\x00\x01\x02\x03\xfe\xff\x00\x00", 8));
    makeFolder("Tool.app");
    makeFolder("folder");
    // The exact wording for a text file is left open; it only has to be some description other
    // than the fallback.
    EXPECT_NE(system.finderAttributes(path("notes.txt"))->kind(), QStringLiteral("Unrecognized File Type"));
    EXPECT_FALSE(system.finderAttributes(path("notes.txt"))->kind()->isEmpty());
    EXPECT_EQ(system.finderAttributes(path("unknown"))->kind(), QStringLiteral("Unrecognized File Type"));
    // The folder is empty, so its name alone makes it a package, and its type is then package and
    // not directory.
    EXPECT_TRUE(system.finderAttributes(path("Tool.app"))->isPackage());
    EXPECT_EQ(Files::type(path("Tool.app")), FileType::package);
    EXPECT_FALSE(system.finderAttributes(path("folder"))->isPackage());
    EXPECT_FALSE(system.finderAttributes(path("notes.txt"))->isLocked());
    // Making a file immutable can fail, for want of privilege or file system support, so the lock
    // is checked only where it took hold.
    if (makeImmutable("notes.txt")) {
        EXPECT_TRUE(system.finderAttributes(path("notes.txt"))->isLocked());
    }
}

TEST_F(AttributeViewsTest, TagsAreTheKnownLabelsAmongTheItemsTagNames) {
    const QList<FinderTag> labels = finderLabels(false);
    // Stops the test before labels[0] and labels[1] are used on a shorter list.
    ASSERT_GE(labels.size(), 2);
    write("tagged", "");
    setAttribute("tagged", "user.xdg.tags",
                 (labels[0].name() + QStringLiteral(",Nobody Knows,") + labels[1].name()).toUtf8());
    // The attribute holds names separated by commas. The one in the middle matches no label and is
    // dropped without spoiling its neighbours.
    const QSet<FinderTag> tags = system.finderAttributes(path("tagged"))->tags();
    EXPECT_EQ(tags, (QSet<FinderTag>{labels[0], labels[1]}));
}

TEST_F(AttributeViewsTest, SizesOfDataAndResourceFork) {
    write("plain", "12345");
    write("forked", "123");
    setAttribute("forked", "user.com.apple.ResourceFork", QByteArray(286, 'r'));
    const auto plain = system.allAttributes(path("plain"));
    // A file without a resource fork has no resource size at all, as opposed to a size of zero.
    EXPECT_FALSE(plain->resourceSize().has_value());
    EXPECT_EQ(plain->dataSize().actual, 5);
    EXPECT_EQ(plain->totalSize().actual, 5);
    const auto forked = system.allAttributes(path("forked"));
    EXPECT_EQ(forked->dataSize().actual, 3);
    // The total covers both parts, 3 + 286 = 289, while dataSize leaves the fork out.
    EXPECT_EQ(forked->totalSize().actual, 3 + 286);
    ASSERT_TRUE(forked->resourceSize().has_value());
    EXPECT_EQ(forked->resourceSize()->actual, 286);
    // Views take attribute names without the user. prefix under which the attribute was set above.
    EXPECT_TRUE(forked->hasExtendedAttribute(QStringLiteral("com.apple.ResourceFork")));
    EXPECT_EQ(forked->extendedAttribute(QStringLiteral("com.apple.ResourceFork"))->size(), 286);
    EXPECT_FALSE(plain->hasExtendedAttribute(QStringLiteral("com.apple.ResourceFork")));
    makeFolder("box");
    write("box/f", "1234567");
    // For a folder the data size is that of what it contains, here the 7 bytes of f.
    EXPECT_EQ(system.finderAttributes(path("box"))->dataSize(), (FileSize{7, 7}));
}
