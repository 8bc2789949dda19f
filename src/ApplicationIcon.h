#pragma once

#include <QIcon>

namespace tarrowin {

// "TarrowinIcon": the application's icon in alerts, the About window and window frames. The installed theme
// icon wins; a build that was never installed uses the copy compiled into the program.
class ApplicationIcon {
public:
    static QIcon icon();
};

} // namespace tarrowin
