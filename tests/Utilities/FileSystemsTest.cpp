/*
 * Checks volume listing against the machine that runs the tests: the root volume must be local and
 * appear among the mounted volumes, while kernel pseudo file systems stay out.
 */
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"

#include <gtest/gtest.h>

using namespace tarrowin;

TEST(FileSystemsTest, TheRootVolumeIsLocalAndMountedAtTheRoot) {
    const Volume root = FileSystems::rootVolume();
    EXPECT_TRUE(root.isLocal);
    EXPECT_EQ(root.mountLocation, FileSystems::defaultSystem().rootPath());
    EXPECT_FALSE(root.name.isEmpty());
    EXPECT_EQ(&FileSystems::defaultSystem(), &FileSystems::defaultSystem());
    EXPECT_EQ(FileSystems::defaultSystem().separator(), QStringLiteral("/"));
}

TEST(FileSystemsTest, MountedVolumesLeaveOutPseudoFileSystems) {
    const QList<Volume> volumes = FileSystems::mountedVolumes();
    // An empty list would let the loop below pass without checking a single volume.
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_TRUE(volumes.contains(FileSystems::rootVolume()));
    for (const Volume& volume : volumes) {
        EXPECT_NE(volume.mountLocation.description(), QStringLiteral("/proc"));
        EXPECT_NE(volume.mountLocation.description(), QStringLiteral("/sys"));
        EXPECT_TRUE(volume.mountLocation.url().hasDirectoryPath()) << volume.mountLocation.description().toStdString();
    }
    const Path mount = FileSystems::rootVolume().mountLocation;
    // Equality goes by mount location alone: name and locality differ here, yet the volumes are
    // equal. The contains call above compares the same way.
    EXPECT_EQ((Volume{QStringLiteral("one"), mount, true}), (Volume{QStringLiteral("two"), mount, false}));
}
