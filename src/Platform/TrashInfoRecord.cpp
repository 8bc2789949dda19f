/*
 * Builds the text of a trash record; slashes stay unencoded, so "/home/a b" becomes
 * "Path=/home/a%20b".
 */
#include "Platform/TrashInfoRecord.h"

#include <QString>

namespace tarrowin {

QByteArray TrashInfoRecord::make(const QByteArray& recordedPath, const QDateTime& deletionDate) {
    const QString date = deletionDate.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return "[Trash Info]\nPath=" + recordedPath.toPercentEncoding("/") + "\nDeletionDate=" + date.toLatin1() + "\n";
}

} // namespace tarrowin
