/*
 * Fills in Qt's icon theme name, fallback name and search paths where they are unset or
 * incomplete, all within the initialiser of a function-local static, so a second call changes
 * nothing.
 */
#include "Platform/IconThemes.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QStringList>

namespace tarrowin {

void prepareIconThemes() {
    static const bool prepared = [] {
        if (QIcon::themeName().isEmpty()) {
            QIcon::setThemeName(QStringLiteral("hicolor"));
        }
        // An unset fallback and hicolor both give way to Adwaita; another fallback already chosen
        // is kept.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QStringLiteral("hicolor")) {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
        QStringList paths = QIcon::themeSearchPaths();
        QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory);
        folders << QStringLiteral("/usr/local/share/icons") << QStringLiteral("/usr/share/icons");
        // Appended after Qt's own paths, which keep their precedence; folders already listed or
        // absent are skipped.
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

} // namespace tarrowin
