#include "Controls/ThemeIcon.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace tarrowin {

void ThemeIcon::prepareThemes()
{
    static const bool prepared = [] {
        // Without a desktop session (a bare X server, the offscreen platform) Qt names no theme and may not
        // search the system's icon folders at all; hicolor is the theme every desktop has.
        if (QIcon::themeName().isEmpty()) {
            QIcon::setThemeName(QStringLiteral("hicolor"));
        }
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QStringLiteral("hicolor")) {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
        QStringList paths = QIcon::themeSearchPaths();
        QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory);
        folders << QStringLiteral("/usr/local/share/icons") << QStringLiteral("/usr/share/icons");
        for (const QString& folder : folders) {
            if (!paths.contains(folder) && QDir(folder).exists()) {
                paths.append(folder);
            }
        }
        QIcon::setThemeSearchPaths(paths);
        return true;
    }();
    Q_UNUSED(prepared);
}

QIcon ThemeIcon::named(const QString& name)
{
    prepareThemes();
    for (const QString& candidate : {name, name + QStringLiteral("-symbolic")}) {
        if (QIcon::hasThemeIcon(candidate)) {
            return QIcon::fromTheme(candidate);
        }
    }
    return QIcon();
}

} // namespace tarrowin
