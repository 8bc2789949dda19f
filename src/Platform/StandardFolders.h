#pragma once

#include <QStringList>

namespace tarrowin {

// The Linux places that stand for the classic standard folders of a desktop: the user's own place first, then
// the system's. The user's places follow the XDG base-directory variables of the session.
class StandardFolders {
public:
    enum class Place {
        ApplicationData,
        Caches,
        // The folders where file managers look for the actions and scripts of their context menus.
        ContextualMenuItems,
        Fonts,
        Library,
        Logs,
        Preferences,
        CrashReports,
    };

    // The folders of a place, in order, whether they exist or not.
    static QStringList candidates(Place place);
};

} // namespace tarrowin
