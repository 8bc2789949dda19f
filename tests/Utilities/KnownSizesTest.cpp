/*
 * Checks that sizes are stored under the path's value, not its object: an equal path finds and
 * removes the entry, while one with a trailing slash is a different key.
 */
#include "Utilities/KnownSizes.h"

#include "Utilities/FileSystems.h"

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

TEST(KnownSizesTest, SizesAreKeptByPath) {
    auto& fileSystem = FileSystems::defaultSystem();
    const Path folder(fileSystem, FileUrl::fromBytesExactly("/known/sizes/folder"));
    const Path sameFolder(fileSystem, FileUrl::fromBytesExactly("/known/sizes/folder"));
    const Path withSlash(fileSystem, FileUrl::fromBytesExactly("/known/sizes/folder/"));

    knownSizes().setValue(folder, FileSize{1234, 4096});
    EXPECT_EQ(knownSizes().value(sameFolder), (FileSize{1234, 4096}));
    EXPECT_FALSE(knownSizes().value(withSlash));

    // Removing through the equal path also leaves the shared store without this entry for later
    // tests.
    knownSizes().remove(sameFolder);
    EXPECT_FALSE(knownSizes().value(folder));
}

} // namespace
} // namespace tarrowin
