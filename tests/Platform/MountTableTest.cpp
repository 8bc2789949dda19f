/*
 * Feeds mount tables to the parser as fixed text and sorts file system types into pseudo, network
 * and local ones. The last test also reads the running system's own table, so it needs /proc
 * mounted.
 */
#include "Platform/MountTable.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

using namespace tarrowin;

// Five lines give four mounts, because the garbage line is skipped and the nfs4 line becomes index
// 3. The optional fields such as shared:1 are missing from some lines, so the type has to be found
// from the lone "-" and not from a fixed column. The escape \040 is octal for 32, a space.
TEST(MountTableTest, ParsesMountInfoLinesWithEscapes) {
    const QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                            "30 22 0:5 / /proc rw - proc proc rw\n"
                            "41 22 8:17 / /media/My\\040Disk rw master:3 - vfat /dev/sdb1 rw\n"
                            "garbage line\n"
                            "50 22 0:44 / /net/share rw - nfs4 server:/share rw\n";
    const QList<Mount> mounts = MountTable::parse(text);
    ASSERT_EQ(mounts.size(), 4);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].fileSystemType, "ext4");
    EXPECT_EQ(mounts[0].device, ::makedev(8, 1));
    EXPECT_EQ(mounts[2].mountPoint, "/media/My Disk");
    EXPECT_EQ(mounts[2].fileSystemType, "vfat");
    EXPECT_EQ(mounts[3].fileSystemType, "nfs4");
}

TEST(MountTableTest, PseudoAndNetworkFileSystems) {
    for (const char* type : {"proc", "sysfs", "cgroup2", "devpts"})
        EXPECT_TRUE(MountTable::isPseudoFileSystem(type)) << type;
    for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p"})
        EXPECT_TRUE(MountTable::isNetworkFileSystem(type)) << type;
    for (const char* type : {"ext4", "btrfs", "xfs", "vfat", "exfat"}) {
        EXPECT_FALSE(MountTable::isPseudoFileSystem(type)) << type;
        EXPECT_FALSE(MountTable::isNetworkFileSystem(type)) << type;
    }
}

TEST(MountTableTest, TheNameIsTheLabelElseTheLastComponent) {
    // No such mount exists to have a label, so the name falls back to the last path component.
    EXPECT_EQ(MountTable::volumeName({"/nonexistent/mount/Backup", "ext4", 0}), QStringLiteral("Backup"));
    const QString rootName = MountTable::volumeName({"/", "ext4", 0});
    EXPECT_FALSE(rootName.isEmpty());
    EXPECT_FALSE(rootName.endsWith(QLatin1Char('/'))) << "a location would read //folder";
    const std::optional<Mount> root = MountTable::mountContaining(MountTable::read(), "/");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->mountPoint, "/");
    // Both "/" and "/proc" contain this path; the innermost mount has to win.
    EXPECT_EQ(MountTable::mountContaining(MountTable::read(), "/proc/self")->fileSystemType, "proc");
}
