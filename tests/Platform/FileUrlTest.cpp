/*
 * Checks how file URLs are built from raw path bytes, extended by a name, shortened and
 * normalised. The first test needs real items, because the closing slash depends on what is on
 * disk; the others work on made-up paths and compare bytes. Bytes are the true form throughout,
 * and text is derived from them for display.
 */
#include "Platform/FileUrl.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

TEST(FileUrlTest, EndsInSlashExactlyWhenTheItemOnDiskIsAFolder) {
    const QByteArray folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("url")));
    QFile(QString::fromUtf8(folder + "/file")).open(QIODevice::WriteOnly);
    // The link is made before its target and dangles until mkdir below. The target must exist
    // before the link is appended, as the link gets its slash from the folder it leads to.
    ASSERT_EQ(::symlink((folder + "/sub").constData(), (folder + "/link").constData()), 0);
    QDir().mkdir(QString::fromUtf8(folder + "/sub"));

    const FileUrl base = FileUrl::fromPathBytes(folder);
    EXPECT_TRUE(base.hasDirectoryPath());
    EXPECT_EQ(base.appending(QByteArray("file"))->bytes(), folder + "/file");
    EXPECT_EQ(base.appending(QByteArray("sub"))->bytes(), folder + "/sub/");
    EXPECT_EQ(base.appending(QByteArray("link"))->bytes(), folder + "/link/");
    // An item that does not exist gets no slash, and appending it is not an error.
    EXPECT_EQ(base.appending(QByteArray("missing"))->bytes(), folder + "/missing");
    // Reached from a path text or by appending a name, a folder gives the same URL.
    EXPECT_EQ(FileUrl::fromPath(QString::fromUtf8(folder + "/sub")), *base.appending(QByteArray("sub")));
    EXPECT_EQ(FileUrl::fromPathBytes(folder + "/sub").path(), QString::fromUtf8(folder + "/sub"));
}

TEST(FileUrlTest, NamesThatWouldLeaveTheFolderAreRefused) {
    const FileUrl folder = FileUrl::fromBytesExactly("/a/");
    // The last name needs its length of 3, or it would end at the NUL and become the acceptable
    // name "b".
    for (const QByteArray& name :
         {QByteArray(""), QByteArray("."), QByteArray(".."), QByteArray("b/c"), QByteArray("b\0c", 3)}) {
        EXPECT_FALSE(folder.appending(name, false).has_value()) << name.toHex().constData();
        EXPECT_FALSE(FileUrl::isSafeName(name));
    }
    EXPECT_FALSE(folder.appending(QStringLiteral("..")).has_value());
    // Two leading dots do no harm in a longer name; just the exact names "." and ".." are refused.
    EXPECT_TRUE(folder.appending(QByteArray("..b"), false).has_value());
}

TEST(FileUrlTest, NamesThatAreNotUtf8KeepTheirBytesAndShowReplacementCharacters) {
    const QByteArray name("caf\xe9", 4);
    const FileUrl url = *FileUrl::fromBytesExactly("/a/").appending(name, false);
    EXPECT_EQ(url.pathBytes(), QByteArray("/a/caf\xe9", 7));
    EXPECT_EQ(url.lastComponentBytes(), name);
    // The text form loses the byte E9 to a replacement character, while the URL form below keeps
    // it as %E9.
    EXPECT_EQ(url.lastComponent(), QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(url.toString(), QStringLiteral("file:///a/caf%E9"));
}

TEST(FileUrlTest, ParentsAndStandardForms) {
    struct Case {
        const char* url;
        const char* withoutLast;
        const char* standardized;
    };
    // Removing the last part adds "../" where cutting text would mislead. "/a/b/.." means /a, so
    // its parent is "/a/b/../../", whereas cutting off ".." would give the deeper "/a/b/".
    // Standardizing resolves the dots and keeps or adds the slash of a folder.
    const Case cases[] = {
        {"/a/b", "/a/", "/a/b"},
        {"/a/b/", "/a/", "/a/b/"},
        {"/a", "/", "/a"},
        {"/", "/../", "/"},
        {"/a/b/../c", "/a/b/../", "/a/c"},
        {"/a/./b/", "/a/./", "/a/b/"},
        {"/a/b/..", "/a/b/../../", "/a/"},
    };
    for (const Case& c : cases) {
        const FileUrl url = FileUrl::fromBytesExactly(c.url);
        EXPECT_EQ(url.deletingLastComponent().bytes(), QByteArray(c.withoutLast)) << c.url;
        EXPECT_EQ(url.standardized().bytes(), QByteArray(c.standardized)) << c.url;
    }
    EXPECT_EQ(FileUrl::fromBytesExactly("/a/b/").pathBytes(), QByteArray("/a/b"));
    // The root keeps its slash, since dropping it as for "/a/b/" would leave an empty path.
    EXPECT_EQ(FileUrl::fromBytesExactly("/").pathBytes(), QByteArray("/"));
}
