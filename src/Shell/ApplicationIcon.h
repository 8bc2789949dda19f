#pragma once

#include <QIcon>

namespace tarrowin {

// "TarrowinIcon": the application's icon in alerts, the About window and window frames, compiled into the
// program as images rendered from packaging/tarrowin.svg (the icon the desktop shows for the installed program).
class ApplicationIcon {
public:
    static QIcon icon();
};

} // namespace tarrowin
