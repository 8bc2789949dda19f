/*
 * Finds an icon in the desktop's themes, which are prepared before each look-up, trying the plain
 * name first and the symbolic one second.
 */
#include "Controls/ThemeIcon.h"

#include "Platform/IconThemes.h"

namespace tarrowin {

void ThemeIcon::prepareThemes() { prepareIconThemes(); }

QIcon ThemeIcon::named(const QString& name) {
    prepareThemes();
    for (const QString& candidate : {name, name + QStringLiteral("-symbolic")}) {
        if (QIcon::hasThemeIcon(candidate)) {
            return QIcon::fromTheme(candidate);
        }
    }
    return QIcon();
}

} // namespace tarrowin
