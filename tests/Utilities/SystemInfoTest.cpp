/*
 * Checks how user and group names are read from account files in the passwd and group format.
 * Small files written to a scratch folder show which lines are kept, skipped or logged, and a
 * missing file shows that failure is reported as no value plus a logged error. The last test reads
 * the accounts of the running machine. Each test creates its captured log before the calls whose
 * messages it may examine.
 */
#include "Utilities/SystemInfo.h"

#include "Support/TestEnvironment.h"
#include "Utilities/CapturedLog.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

using testing::CapturedLog;

QString writeFile(const QString& name, const QByteArray& contents) {
    const QString path = testing::TestEnvironment::makeScratchFolder(QStringLiteral("accounts")) + '/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

TEST(SystemInfoTest, ListsLocalUsersWithoutServiceAccounts) {
    const CapturedLog log;
    // Only a leading underscore marks a service account, so first_last stays. The blank line and
    // the netgroup line name no user. The last line has no line break but still counts, and the
    // second root is kept because names aren't made unique.
    const QString passwd = writeFile("passwd", "root:x:0:0:root:/root:/bin/bash\n"
                                               "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                                               "_spotlight:*:89:89:Spotlight:/var/empty:/usr/bin/false\n"
                                               "first_last:x:1000:1000::/home/first_last:/bin/bash\n"
                                               "\n"
                                               "+@netgroup::::::\n"
                                               "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
                                               "root:x:0:0:again:/root:/bin/sh");
    EXPECT_EQ(SystemInfo::userNames(passwd), QStringList({"root", "daemon", "first_last", "nobody", "root"}));
    // Names are logged before the filter decides, so _spotlight appears here although it isn't in
    // the result. Of the eight lines, six are logged and five give a name.
    EXPECT_EQ(CapturedLog::messages("OpenDirectory", LogLevel::Trace),
              QStringList({"filtering username. name=[root]", "filtering username. name=[daemon]",
                           "filtering username. name=[_spotlight]", "filtering username. name=[first_last]",
                           "filtering username. name=[nobody]", "filtering username. name=[root]"}));
}

TEST(SystemInfoTest, ListsLocalGroups) {
    const CapturedLog log;
    const QString group = writeFile("group", "wheel:x:0:\n_analyticsusers:*:250:\nstaff:x:20:a,b\n");
    EXPECT_EQ(SystemInfo::groupNames(group), QStringList({"wheel", "staff"}));
    // Three groups are examined and two are returned.
    EXPECT_EQ(CapturedLog::messages("OpenDirectory", LogLevel::Trace).size(), 3);
    // A readable file with nothing to list gives an empty list, which callers can tell from the
    // missing value of a failed read.
    EXPECT_EQ(SystemInfo::groupNames(writeFile("only-services", "_www:*:70:\n")), QStringList());
}

TEST(SystemInfoTest, IsAbsentWhenTheAccountsCannotBeRead) {
    const CapturedLog log;
    // The folder exists but the file is never created, so opening it has to fail.
    const QString missing = testing::TestEnvironment::makeScratchFolder(QStringLiteral("no-accounts")) + "/passwd";
    EXPECT_EQ(SystemInfo::userNames(missing), std::nullopt);
    EXPECT_EQ(SystemInfo::groupNames(missing), std::nullopt);
    const QStringList errors = CapturedLog::messages("OpenDirectory", LogLevel::Error);
    // One error for each call, in call order; the index access below needs both.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("failed to read OpenDirectory for users. error=[")) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith("failed to read OpenDirectory for groups. error=[")) << errors[1].toStdString();
    EXPECT_TRUE(errors[1].endsWith(']'));
}

TEST(SystemInfoTest, ReadsThisMachinesAccounts) {
    const CapturedLog log;
    const std::optional<QStringList> users = SystemInfo::allUsers();
    ASSERT_TRUE(users);
    // Only root is expected, since the other accounts differ from one machine to the next.
    EXPECT_TRUE(users->contains("root"));
    const std::optional<QStringList> groups = SystemInfo::allGroups();
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->contains("root"));
}

} // namespace
} // namespace tarrowin
