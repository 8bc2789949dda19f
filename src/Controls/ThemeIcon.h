#pragma once

#include <QIcon>
#include <QString>

namespace tarrowin {

// Icons of the desktop's icon theme by their freedesktop names. Many themes (Debian's Adwaita among them) carry
// an action icon only in its "-symbolic" form, so that form stands in when the plain one is missing; a theme
// without either falls back to Adwaita, then to hicolor.
class ThemeIcon {
public:
    // The named icon, or its symbolic form; a null icon when the themes have neither.
    static QIcon named(const QString& name);

private:
    static void prepareThemes();
};

} // namespace tarrowin
