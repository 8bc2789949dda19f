/*
 * Works out each path afresh from Qt's generic data location and an identifier fixed at build
 * time; it creates no folder.
 */
#include "Platform/DataFolder.h"

#include "BuildInfo.h"

#include <QDir>
#include <QStandardPaths>

namespace tarrowin {

QString DataFolder::bundleIdentifier() { return QStringLiteral(TARROWIN_BUNDLE_IDENTIFIER); }

QString DataFolder::userDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString DataFolder::applicationFolder() { return QDir(userDataFolder()).filePath(bundleIdentifier()); }

} // namespace tarrowin
