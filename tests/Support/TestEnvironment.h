#pragma once

#include <QString>

namespace tarrowin::testing {

// Every test program runs with HOME and the XDG folders inside a fresh folder under the build folder, so no
// test touches the real home, trash or settings.
class TestEnvironment {
public:
    // Points HOME and XDG_* at a new folder; called by the test main before Qt starts.
    static void isolate();

    // The isolated home folder.
    static QString home();

    // A new, empty folder under the scratch space (on the build folder's file system, which keeps extended
    // attributes). Each call gives a different folder.
    static QString makeScratchFolder(const QString& name);

    // A new, empty folder under the system's temporary folder, open for every user to pass through, for tests
    // that drop to another user: the build folder may lie where that user cannot enter (a checkout in root's
    // home). Removed when the test program ends. Keep fixtures with extended attributes under
    // makeScratchFolder, whose file system is known to hold them.
    static QString makeScratchFolderForOtherUsers(const QString& name);
};

} // namespace tarrowin::testing
