#include "ApplicationIcon.h"

// Resources of a static library are registered by hand, once, outside any namespace.
static void registerApplicationIconResource() { Q_INIT_RESOURCE(ApplicationIcon); }

namespace tarrowin {

QIcon ApplicationIcon::icon() {
    static const bool registered = (registerApplicationIconResource(), true);
    (void)registered;
    return QIcon::fromTheme(QStringLiteral("tarrowin"), QIcon(QStringLiteral(":/TarrowinIcon.svg")));
}

} // namespace tarrowin
