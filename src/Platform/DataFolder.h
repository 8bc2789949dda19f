#pragma once

#include <QString>

namespace tarrowin {

// Where the application keeps its own files: the user's data folder, then the bundle identifier.
class DataFolder {
public:
    static QString bundleIdentifier();
    // The user's data folder (the XDG data home), without the bundle identifier.
    static QString userDataFolder();
    // The user's data folder followed by the bundle identifier.
    static QString applicationFolder();
};

} // namespace tarrowin
