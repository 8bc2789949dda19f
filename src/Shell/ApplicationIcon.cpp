#include "Shell/ApplicationIcon.h"

// Resources of a static library are registered by hand, once, outside any namespace.
static void registerApplicationIconResource() { Q_INIT_RESOURCE(ApplicationIcon); }

namespace tarrowin {

// Ready-made images at the sizes window frames ask for: no theme search and no vector rendering at start-up,
// which would cost more than the bare window it is shown on.
QIcon ApplicationIcon::icon() {
    static const bool registered = (registerApplicationIconResource(), true);
    (void)registered;
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) {
        icon.addFile(QStringLiteral(":/TarrowinIcon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace tarrowin
