/*
 * Maps each kind of standard folder to a list of Linux paths, the user's before the system's. The
 * user's paths are mostly built on four XDG base folders, which are looked up in the environment
 * on every call, so nothing is cached. No path is checked for existence.
 */
#include "Platform/StandardFolders.h"

#include <QDir>

namespace tarrowin {

namespace {

// An XDG base folder: the variable when it holds an absolute path (relative values are to be ignored), else the
// default under the home folder.
QString baseFolder(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    // With XDG_DATA_HOME set to "/data/" the result is "/data"; unset, empty or relative such as
    // "data", it is ".local/share" under the home folder. Cleaning drops the trailing slash, so
    // under() can add its own.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

QString dataHome() { return baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString configHome() { return baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }
QString cacheHome() { return baseFolder("XDG_CACHE_HOME", QStringLiteral(".cache")); }
QString stateHome() { return baseFolder("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString under(const QString& folder, const QString& relative) { return folder + QLatin1Char('/') + relative; }

} // namespace

QStringList StandardFolders::candidates(Place place) {
    switch (place) {
    case Place::ApplicationData:
        return {dataHome(), QStringLiteral("/usr/share")};
    case Place::Caches:
        return {cacheHome(), QStringLiteral("/var/cache")};
    case Place::ContextualMenuItems:
        // The order is the order of preference, so new user folders belong before the first
        // "/usr/share" entry. The caja scripts sit under the configuration folder, unlike the
        // others.
        return {
            under(dataHome(), QStringLiteral("file-manager/actions")),
            under(dataHome(), QStringLiteral("nautilus/scripts")),
            under(dataHome(), QStringLiteral("nemo/actions")),
            under(dataHome(), QStringLiteral("nemo/scripts")),
            under(configHome(), QStringLiteral("caja/scripts")),
            under(dataHome(), QStringLiteral("kio/servicemenus")),
            QStringLiteral("/usr/share/file-manager/actions"),
            QStringLiteral("/usr/share/nemo/actions"),
            QStringLiteral("/usr/share/kio/servicemenus"),
        };
    // The ".fonts" folder is taken from the home folder directly and does not move with
    // XDG_DATA_HOME.
    case Place::Fonts:
        return {under(dataHome(), QStringLiteral("fonts")), under(QDir::homePath(), QStringLiteral(".fonts")),
                QStringLiteral("/usr/local/share/fonts"), QStringLiteral("/usr/share/fonts")};
    case Place::Library:
        return {under(QDir::homePath(), QStringLiteral(".local")), QStringLiteral("/usr/local"),
                QStringLiteral("/usr")};
    case Place::Logs:
        return {stateHome(), QStringLiteral("/var/log")};
    case Place::Preferences:
        return {configHome(), QStringLiteral("/etc/xdg")};
    case Place::CrashReports:
        return {QStringLiteral("/var/crash"), QStringLiteral("/var/lib/systemd/coredump")};
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

} // namespace tarrowin
