/*
 * Exercises the extended attribute calls and two users of file metadata, the Finder record and the
 * .hidden list, against real files in a scratch folder. Values go in through the classes under
 * test and are partly checked with getxattr directly, so that a matching mistake in writing and
 * reading cannot hide itself. Failures are expected as FileSystemError carrying the errno value.
 * The file system holding the scratch folder must support user attributes.
 */
#include "Platform/ExtendedAttributes.h"
#include "Platform/FinderInfo.h"
#include "Platform/HiddenFlag.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <thread>
#include <functional>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

class ExtendedAttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("xattr")));
        item = folder + "/item";
        const int descriptor = ::open(item.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }

    QByteArray folder;
    QByteArray item;
};

} // namespace

TEST_F(ExtendedAttributesTest, NamesWithoutANamespaceAreUserAttributes) {
    // A bare name gains the "user." prefix, while names that already start with user. or security.
    // pass unchanged. Without the prefix Linux would refuse com.apple.FinderInfo, as it belongs to
    // no known namespace.
    EXPECT_EQ(ExtendedAttributes::systemName(QStringLiteral("com.apple.FinderInfo")), "user.com.apple.FinderInfo");
    EXPECT_EQ(ExtendedAttributes::systemName(QStringLiteral("user.xdg.tags")), "user.xdg.tags");
    EXPECT_EQ(ExtendedAttributes::systemName(QStringLiteral("security.selinux")), "security.selinux");
    ExtendedAttributes::write(item, QStringLiteral("com.example.note"), "abc");
    char value[8] = {};
    // Reads past the class to prove the stored name, and that the value is exactly the 3 bytes of
    // "abc" with no closing NUL.
    EXPECT_EQ(::getxattr(item.constData(), "user.com.example.note", value, sizeof value), 3);
}

TEST_F(ExtendedAttributesTest, ReadWriteRemoveAndTheirErrors) {
    const QString name = QStringLiteral("com.example.value");
    ExtendedAttributes::write(item, name, QByteArray());
    // An empty value is not a missing one: this read succeeds, while the read after remove throws.
    EXPECT_EQ(ExtendedAttributes::read(item, name), QByteArray());
    ExtendedAttributes::write(item, name, "a longer value");
    // The second value is shorter (5 bytes after 14), so leftovers of the first would show up in
    // the read.
    ExtendedAttributes::write(item, name, "short");
    EXPECT_EQ(ExtendedAttributes::read(item, name), "short");
    ExtendedAttributes::remove(item, name);
    try {
        ExtendedAttributes::read(item, name);
        FAIL() << "a missing attribute was read";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.code(), ENODATA);
        EXPECT_EQ(error.localizedDescription(), QString::fromLocal8Bit(std::strerror(ENODATA)));
    }
    EXPECT_THROW(ExtendedAttributes::remove(item, name), FileSystemError);
    EXPECT_THROW(ExtendedAttributes::read(folder + "/missing", name), FileSystemError);
    // Here absence is an ordinary answer, an empty optional, where read throws for the same
    // missing attribute.
    EXPECT_FALSE(ExtendedAttributes::readWithSidecar(item, name).has_value());
}

// A reader that asks for the size and then fetches the value can be overtaken between the two
// steps. The writer flips between 10 and 3000 bytes to provoke that, and a result of any other
// length or of mixed content would be a torn read.
TEST_F(ExtendedAttributesTest, AnAttributeThatChangesSizeWhileReadIsReturnedWhole) {
    const QByteArray small(10, 's');
    const QByteArray large(3000, 'L');
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (bool big = false; !stop; big = !big) {
            const QByteArray& value = big ? large : small;
            ::setxattr(item.constData(), "user.flip", value.constData(), size_t(value.size()), 0);
        }
    });
    for (int attempt = 0; attempt < 2000; ++attempt) {
        try {
            const QByteArray value = ExtendedAttributes::read(item, QStringLiteral("user.flip"));
            ASSERT_TRUE(value == small || value == large) << value.size();
        } catch (const FileSystemError& error) {
            // ENODATA can occur before the writer has set the attribute for the first time, and
            // ERANGE when the value outgrew the buffer offered for it.
            ASSERT_TRUE(error.code() == ENODATA || error.code() == ERANGE) << error.what();
        }
    }
    // Must come before join, because the writer loops until it sees this flag.
    stop = true;
    writer.join();
}

TEST_F(ExtendedAttributesTest, AnAllZeroFinderRecordIsRemoved) {
    FinderInfo info;
    info.setTypeCode(0x54455854);
    info.setFlag(FinderInfo::stationeryFlag, true);
    FinderInfo::write(item, info);
    EXPECT_EQ(FinderInfo::read(item).bytes(), info.bytes());
    EXPECT_TRUE(FinderInfo::read(item).hasFlag(FinderInfo::stationeryFlag));
    info.setTypeCode(0);
    info.setFlag(FinderInfo::stationeryFlag, false);
    FinderInfo::write(item, info);
    // With a null buffer and size 0 getxattr just reports the size, so a negative result shows
    // that the attribute itself is gone, not merely filled with zeros.
    EXPECT_LT(::getxattr(item.constData(), "user.com.apple.FinderInfo", nullptr, 0), 0);
    // Writing the empty record again finds nothing to remove and must still succeed, although
    // ExtendedAttributes::remove throws for a missing attribute.
    EXPECT_NO_THROW(FinderInfo::write(item, info));
}

TEST_F(ExtendedAttributesTest, TheHiddenListIsReplacedKeepingItsOtherLines) {
    const QByteArray list = folder + "/.hidden";
    const int descriptor = ::open(list.constData(), O_WRONLY | O_CREAT, 0640);
    // The 18 bytes are 8 for "keep me" and its newline, 5 for "item" and its newline, 1 for the
    // blank line and 4 for "last", which has no newline. The list therefore covers a name with a
    // space, a blank line and an unfinished last line.
    ASSERT_EQ(::write(descriptor, "keep me\nitem\n\nlast", 18), 18);
    ::close(descriptor);

    EXPECT_TRUE(HiddenFlag::isHidden(item));
    HiddenFlag::setListed(item, false);
    EXPECT_FALSE(HiddenFlag::isHidden(item));
    EXPECT_EQ(HiddenFlag::listedNames(folder), (QList<QByteArray>{"keep me", "last"}));
    HiddenFlag::setListed(item, true);
    // The repeated call must not add a second "item" line; the next check would see four names.
    HiddenFlag::setListed(item, true);
    EXPECT_EQ(HiddenFlag::listedNames(folder), (QList<QByteArray>{"keep me", "last", "item"}));
    struct stat status {};
    ASSERT_EQ(::stat(list.constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "the list keeps its mode";

    // A dotted name is hidden by its name alone, so taking it off the list could not show it. A
    // name with a newline would be read back as two entries. Both are refused with an error.
    EXPECT_THROW(HiddenFlag::setListed(folder + "/.dotted", false), FileSystemError);
    EXPECT_THROW(HiddenFlag::setListed(folder + "/line\nbreak", true), FileSystemError);
    EXPECT_TRUE(HiddenFlag::isHidden(folder + "/.dotted"));
}

// "item\0.txt" would reach the system calls as "item": the writers refuse it and the item keeps its attributes.
TEST_F(ExtendedAttributesTest, TheWritersRefuseAPathHoldingANul) {
    const QString name = QStringLiteral("com.example.kept");
    ExtendedAttributes::write(item, name, "kept");
    // The length of 5 is given because a plain C string would end at the leading NUL and append
    // nothing.
    const QByteArray withNul = item + QByteArray("\0.txt", 5);
    // Two lambdas have different types, so both are wrapped in std::function to share one list.
    for (const auto& writer : {std::function<void()>([&] { ExtendedAttributes::write(withNul, name, "changed"); }),
                               std::function<void()>([&] { ExtendedAttributes::remove(withNul, name); })}) {
        try {
            writer();
            ADD_FAILURE() << "a path holding a NUL was taken";
        } catch (const FileSystemError& error) {
            EXPECT_EQ(error.code(), EINVAL);
        }
        EXPECT_EQ(ExtendedAttributes::read(item, name), "kept");
    }
}
