/*
 * Exercises the functions that write item attributes back to disk, by running them on real files
 * in a temporary item folder. A typical test prepares a file with raw system calls or extended
 * attributes, reads its attributes through `system`, edits a mutable copy and passes that copy to
 * an update call. The outcome is then checked twice over: through a fresh read, and through the
 * raw bytes, times or mode bits on disk. Copies hold what was recorded when they were made, so
 * tests take a new one after an update whenever the next step depends on current values.
 */
#include "Platform/PropertyListText.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/Files.h"
#include "Utilities/ItemFixture.h"
#include "Utilities/MutableAppleAttributes.h"
#include "Utilities/MutableBasicAttributes.h"
#include "Utilities/MutablePosixFileAttributes.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace tarrowin;

namespace {

class AttributeWritersTest : public tarrowin::testing::ItemFixture {
protected:
    // Dereferences the read result unchecked, so the named item must exist; tests for missing
    // items pass a copy made from another file.
    MutableBasicAttributes basicCopy(const QByteArray& name) const {
        return MutableBasicAttributes(*system.basicAttributes(path(name)));
    }
    MutableAppleAttributes finderCopy(const QByteArray& name) const {
        return MutableAppleAttributes(*system.finderAttributes(path(name)));
    }
    // Uses lstat, so a symbolic link would report on itself and not on its target.
    struct stat status(const QByteArray& name) const {
        struct stat result {};
        ::lstat(at(name).constData(), &result);
        return result;
    }
    void setTimes(const QByteArray& name) const {
        // utimensat takes the access time first and the modification time second. Seconds and
        // nanoseconds differ between the two, so a swapped or truncated time shows up in the
        // checks.
        const timespec times[2] = {{1500000000, 111222333}, {1600000000, 444555666}};
        ASSERT_EQ(::utimensat(AT_FDCWD, at(name).constData(), times, 0), 0);
    }
    // Returns standard output only. A script that fails before printing yields an empty string,
    // which then fails the caller's comparison.
    static QString python(const QString& script, const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    static constexpr const char* commentAttribute = "user.com.apple.metadata:kMDItemFinderComment";
    static constexpr const char* finderInfoAttribute = "user.com.apple.FinderInfo";
};

} // namespace

TEST_F(AttributeWritersTest, BasicUpdateWritesOnlyAChangedEditableCopy) {
    write("file", "");
    setTimes("file");
    // The kernel moves the change time on any inode write, even one that stores identical values,
    // so an unchanged st_ctim is evidence that nothing was written.
    const timespec changedBefore = status("file").st_ctim;
    // Hands back the view exactly as read; the next call passes an editable copy without edits.
    // Neither may touch the file.
    system.updateBasicAttributes(path("file"), *system.basicAttributes(path("file")));
    system.updateBasicAttributes(path("file"), basicCopy("file"));
    EXPECT_EQ(status("file").st_ctim.tv_sec, changedBefore.tv_sec);
    EXPECT_EQ(status("file").st_ctim.tv_nsec, changedBefore.tv_nsec);
    EXPECT_EQ(read(".hidden"), "<missing>");
    EXPECT_FALSE(attribute("file", finderInfoAttribute).has_value());
}

TEST_F(AttributeWritersTest, DatesAreWrittenWithNanosecondsAndUnchangedOnesKeepTheirs) {
    write("file", "");
    setTimes("file");
    MutableBasicAttributes copy = basicCopy("file");
    // Only the flag is edited. The dates travel along in the copy and must not come back rounded.
    copy.setExtensionHidden(true);
    system.updateBasicAttributes(path("file"), copy);
    EXPECT_EQ(status("file").st_mtim.tv_nsec, 444555666);
    EXPECT_EQ(status("file").st_atim.tv_nsec, 111222333);
    EXPECT_TRUE(system.basicAttributes(path("file"))->isExtensionHidden());

    copy = basicCopy("file");
    copy.setLastModifiedDate({1700000000, 123456789});
    // A date edited by the user arrives at millisecond precision and equals the recorded one there.
    copy.setLastAccessedDate(FileTime::fromDateTime(FileTime{1500000000, 111222333}.toDateTime()));
    system.updateBasicAttributes(path("file"), copy);
    EXPECT_EQ(status("file").st_mtim.tv_sec, 1700000000);
    EXPECT_EQ(status("file").st_mtim.tv_nsec, 123456789);
    // The edited date carries 111 ms, that is 111000000 ns. Had it been treated as a change, the
    // trailing 222333 ns would be lost here.
    EXPECT_EQ(status("file").st_atim.tv_nsec, 111222333);
}

TEST_F(AttributeWritersTest, ACreationDateIsNeverWrittenAndAChangedOneFailsBeforeAnythingElse) {
    write("file", "");
    setTimes("file");
    MutableBasicAttributes copy = basicCopy("file");
    ASSERT_TRUE(copy.creationDate().has_value());
    // Setting the recorded value again does not count as a change, so the update must go through.
    copy.setCreationDate(copy.creationDate());
    EXPECT_NO_THROW(system.updateBasicAttributes(path("file"), copy));

    copy.setCreationDate(FileTime{1000000000, 0});
    // A second, writable edit accompanies the impossible one, so that a partial write could be
    // detected afterwards.
    copy.setLastModifiedDate({1234567890, 0});
    try {
        system.updateBasicAttributes(path("file"), copy);
        FAIL() << "a changed creation date was reported as written";
    } catch (const FileSystemError& error) {
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("creation date"))) << error.what();
    }
    // Still the second set by setTimes and not 1234567890: the creation date is rejected before
    // the modification date is written.
    EXPECT_EQ(status("file").st_mtim.tv_sec, 1600000000);

    copy = basicCopy("file");
    // An absent creation date asks for nothing, unlike a different one, and therefore does not
    // throw.
    copy.setCreationDate(std::nullopt);
    EXPECT_NO_THROW(system.updateBasicAttributes(path("file"), copy));
}

TEST_F(AttributeWritersTest, TheHiddenFlagGoesThroughTheHiddenList) {
    write("file", "");
    write(".dot", "");
    write(".hidden", "first\nsecond\n");
    // The flag word 0x4000 makes the file read as invisible although its name has no leading dot
    // and the list does not mention it.
    setAttribute("file", finderInfoAttribute, finderRecord("TEXT", "", 0x4000));

    MutableBasicAttributes copy = basicCopy("file");
    ASSERT_TRUE(copy.isInvisible());
    copy.setInvisible(false);
    system.updateBasicAttributes(path("file"), copy);
    EXPECT_FALSE(system.basicAttributes(path("file"))->isInvisible());
    // Making the file visible clears the flag inside the record and keeps the type code stored
    // next to it.
    EXPECT_EQ(system.finderAttributes(path("file"))->typeCode(), QStringLiteral("TEXT"));

    copy = basicCopy("file");
    copy.setInvisible(true);
    system.updateBasicAttributes(path("file"), copy);
    // Hiding appends the name as its own last line; showing the file again removes just that line,
    // and the other entries keep their order.
    EXPECT_EQ(read(".hidden"), "first\nsecond\nfile\n");
    EXPECT_TRUE(system.basicAttributes(path("file"))->isInvisible());
    copy = basicCopy("file");
    copy.setInvisible(false);
    system.updateBasicAttributes(path("file"), copy);
    EXPECT_EQ(read(".hidden"), "first\nsecond\n");

    copy = basicCopy(".dot");
    copy.setInvisible(false);
    // The leading dot itself hides this item, and an attribute update does not rename it, so the
    // request has to fail loudly.
    EXPECT_THROW(system.updateBasicAttributes(path(".dot"), copy), FileSystemError);
    EXPECT_TRUE(system.basicAttributes(path(".dot"))->isInvisible());
}

TEST_F(AttributeWritersTest, AFailedWriteThrowsAndLeavesTheExtensionFlag) {
    write("locked", "");
    setTimes("locked");
    // Setting the immutable flag depends on privileges and on the file system, so the test is
    // skipped where that is refused.
    if (!makeImmutable("locked"))
        GTEST_SKIP() << "immutable files cannot be made here";
    MutableBasicAttributes copy = basicCopy("locked");
    copy.setLastModifiedDate({1234, 0});
    // Date and flag are edited together: when the date cannot be written, the flag must not appear
    // either.
    copy.setExtensionHidden(true);
    EXPECT_THROW(system.updateBasicAttributes(path("locked"), copy), FileSystemError);
    EXPECT_FALSE(system.basicAttributes(path("locked"))->isExtensionHidden());

    MutableAppleAttributes finder = finderCopy("locked");
    finder.setTypeCode(QStringLiteral("ABCD"));
    EXPECT_THROW(system.updateFinderAttributes(path("locked"), finder), FileSystemError);
    // Starts from a fresh copy and edits the comment as well, covering an update in which more
    // than one attribute needs writing.
    finder = finderCopy("locked");
    finder.setComments(QStringLiteral("words"));
    finder.setTypeCode(QStringLiteral("ABCD"));
    EXPECT_THROW(system.updateFinderAttributes(path("locked"), finder), FileSystemError);
    EXPECT_FALSE(system.finderAttributes(path("locked"))->typeCode().has_value());
}

TEST_F(AttributeWritersTest, TheCommentIsWrittenOnlyWhenItDiffers) {
    write("file", "");
    // Holds "e" followed by the combining acute accent U+0301, in XML form. The writer produces
    // binary property lists, so any rewrite would change these bytes.
    const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>Cafe\xcc\x81</string></plist>";
    setAttribute("file", commentAttribute, xml);

    MutableAppleAttributes copy = finderCopy("file");
    copy.setComments(QStringLiteral("Caf\u00e9")); // canonically the same text
    system.updateFinderAttributes(path("file"), copy);
    EXPECT_EQ(attribute("file", commentAttribute), xml);

    // An empty comment is still a comment and is stored as an encoded empty string; only
    // std::nullopt removes the attribute.
    copy.setComments(QString());
    system.updateFinderAttributes(path("file"), copy);
    EXPECT_EQ(attribute("file", commentAttribute), PropertyListText::encodeBinary(QString()));

    copy.setComments(std::nullopt);
    system.updateFinderAttributes(path("file"), copy);
    EXPECT_FALSE(attribute("file", commentAttribute).has_value());
    // The attribute is already gone, and removing it once more is no error. A missing item is one,
    // even though the copy has no comment to store.
    EXPECT_NO_THROW(system.updateFinderAttributes(path("file"), copy));
    EXPECT_THROW(system.updateFinderAttributes(path("missing"), copy), FileSystemError);
}

TEST_F(AttributeWritersTest, TypeAndCreatorCodesGoIntoTheFinderRecord) {
    write("file", "");
    // Sets one unrelated flag and no codes, so the record stays non-zero when the codes are
    // cleared later on.
    setAttribute("file", finderInfoAttribute, finderRecord("", "", 0x0010) + QByteArray());
    const auto before = system.finderAttributes(path("file"));

    MutableAppleAttributes copy = finderCopy("file");
    copy.setCreatorCode(QStringLiteral("ABCD"));
    // Two characters are too few for a four-character code. The update replaces them with four
    // question marks and reports that on standard output, which is captured for the comparison.
    copy.setTypeCode(QStringLiteral("AB"));
    ::testing::internal::CaptureStdout();
    system.updateFinderAttributes(path("file"), copy);
    // The question marks are escaped because two of them followed by an apostrophe form a
    // trigraph.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "FourCharCode: Can't initialize with 'AB', only printable ASCII allowed. Setting to '\?\?\?\?'.\n");
    const QByteArray record = *attribute("file", finderInfoAttribute);
    // The type code occupies bytes 0 to 3 and the creator code bytes 4 to 7. The flags follow
    // big-endian in bytes 8 and 9, so 0x0010 leaves 0x10 in byte 9.
    EXPECT_EQ(record.mid(0, 4), QByteArray("\x3f\x3f\x3f\x3f"));
    EXPECT_EQ(record.mid(4, 4), QByteArray("ABCD"));
    EXPECT_EQ(record[9], '\x10') << "the other flags are kept";

    // Handing back the view read before restores the earlier codes.
    system.updateFinderAttributes(path("file"), *before);
    EXPECT_FALSE(system.finderAttributes(path("file"))->creatorCode().has_value());
    // Absent codes are stored as zero bytes. The record itself survives because of its remaining
    // flag.
    EXPECT_EQ(attribute("file", finderInfoAttribute)->mid(0, 8), QByteArray(8, '\0'));

    // No flags this time, so clearing the type code leaves nothing in the record worth keeping.
    setAttribute("file", finderInfoAttribute, finderRecord("TEXT", "", 0));
    copy = finderCopy("file");
    copy.setTypeCode(std::nullopt);
    system.updateFinderAttributes(path("file"), copy);
    EXPECT_FALSE(attribute("file", finderInfoAttribute).has_value()) << "an all-zero record is removed";
}

TEST_F(AttributeWritersTest, PermissionsKeepTheExecuteBits) {
    makeFolder("folder");
    // Sets the mode explicitly so that the process umask has no influence on the expected result.
    ASSERT_EQ(::chmod(at("folder").constData(), 0755), 0);
    system.updatePosixAttributes(
        path("folder"),
        MutablePosixFileAttributes(QString(), QString(), {FilePermissions::ownerRead, FilePermissions::ownerWrite}));
    // The requested owner read and write give 0600, and the execute bits of the old 0755 are 0111;
    // together they make 0711. The folder therefore stays enterable.
    EXPECT_EQ(status("folder").st_mode & 07777, 0711u);
    EXPECT_THROW(system.updatePosixAttributes(path("missing"), MutablePosixFileAttributes(QString(), QString(), {})),
                 FileSystemError);
}

TEST_F(AttributeWritersTest, SetCommentWritesRemovesAndKeepsWhatCannotBeStored) {
    write("file", "");
    Files::setComment(path("file"), std::nullopt);
    EXPECT_FALSE(attribute("file", commentAttribute).has_value());
    Files::setComment(path("file"), QStringLiteral("kept"));
    EXPECT_EQ(Files::comment(path("file")), QStringLiteral("kept"));
    // QStringLiteral takes its length from the literal, so the text really contains the null
    // character. It is refused without an exception and the earlier comment stays.
    Files::setComment(path("file"), QStringLiteral("nul\0inside"));
    EXPECT_EQ(Files::comment(path("file")), QStringLiteral("kept"));
    // Setting a comment on a missing item passes quietly, whereas updateFinderAttributes throws in
    // that case.
    Files::setComment(path("missing"), QStringLiteral("nowhere"));
    Files::setComment(path("file"), std::nullopt);
    EXPECT_FALSE(Files::comment(path("file")).has_value());
}

TEST_F(AttributeWritersTest, CommentsAreReadableByOtherPropertyListTools) {
    write("ours", "");
    write("theirs", "");
    // Mixes accented letters, a character outside the basic plane, which needs a surrogate pair in
    // UTF-16, and a line break.
    const QString text = QStringLiteral("Grüße — \U0001F600 line\nbreak");
    Files::setComment(path("ours"), text);
    // The assertion insists on the binary format, since plistlib would load XML just as well. When
    // it fails, nothing is printed and the comparison below fails too.
    const QString reader =
        QStringLiteral("import plistlib,sys,os\n"
                       "data=os.getxattr(sys.argv[1],'user.com.apple.metadata:kMDItemFinderComment')\n"
                       "assert data.startswith(b'bplist00')\n"
                       "sys.stdout.buffer.write(plistlib.loads(data).encode('utf-8'))\n");
    EXPECT_EQ(python(reader, {QString::fromUtf8(at("ours"))}), text);

    const QString writer = QStringLiteral("import plistlib,sys,os\n"
                                          "os.setxattr(sys.argv[1],'user.com.apple.metadata:kMDItemFinderComment',"
                                          "plistlib.dumps(sys.argv[2],fmt=plistlib.FMT_BINARY))\n");
    // Path and text are passed as arguments, so neither needs quoting inside the script. The
    // script prints nothing; a failure shows when the comment is read back.
    python(writer, {QString::fromUtf8(at("theirs")), text});
    EXPECT_EQ(Files::comment(path("theirs")), text);
}

TEST_F(AttributeWritersTest, ANameThatIsNotUtf8TakesEveryWriter) {
    // Byte 0xEF opens a three-byte UTF-8 sequence, but "v" cannot continue it, so the name has no
    // valid decoding.
    const QByteArray name("na\xefve", 5);
    write(name, "");
    // Takes the item from a folder listing, so the name passes through the same route as for any
    // listed file; the assertion below confirms that its bytes survived.
    const Path item = system.contentsOf(Path(system, FileUrl::fromPathBytes(folder)))->first();
    ASSERT_EQ(item.url().lastComponentBytes(), name);
    Files::setComment(item, QStringLiteral("odd name"));
    EXPECT_EQ(Files::comment(item), QStringLiteral("odd name"));
    MutableBasicAttributes copy(*system.basicAttributes(item));
    copy.setInvisible(true);
    system.updateBasicAttributes(item, copy);
    // The hidden list receives the raw name bytes. A converted name would no longer match the
    // file.
    EXPECT_EQ(read(".hidden"), name + "\n");
    EXPECT_TRUE(system.basicAttributes(item)->isInvisible());
}
