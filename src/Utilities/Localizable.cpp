/*
 * Looks up a user's text through Qt's translation contexts, using each table name as a context.
 * The overload taking a source location passes the caller's file path on as the table name, and
 * the other reduces it to a table and tries the fallbacks.
 */
#include "Utilities/Localizable.h"

#include <QCoreApplication>

namespace tarrowin {

namespace {

constexpr QLatin1StringView sourceExtensions[] = {QLatin1StringView(".cpp"), QLatin1StringView(".h")};

QString translated(const QString& table, const QString& key) {
    return QCoreApplication::translate(table.toUtf8().constData(), key.toUtf8().constData());
}

} // namespace

QString localizationTableName(QStringView tableName) {
    for (const auto extension : sourceExtensions) {
        if (!tableName.endsWith(extension)) {
            continue;
        }
        const auto pieces = tableName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (pieces.isEmpty()) {
            return tableName.toString();
        }
        return pieces.last().toString().remove(extension);
    }
    return tableName.toString();
}

QString localized(const QString& key, std::source_location caller) {
    // The default argument is evaluated at the call site, so the path is that of the calling file.
    return localized(key, QString::fromUtf8(caller.file_name()));
}

QString localized(const QString& key, const QString& tableName) {
    QString result = translated(localizationTableName(tableName), key);
    // Qt returns the key itself when it finds no translation, so equality is the sign of a miss. A
    // translation identical to its key also moves on to the next table.
    if (result == key) {
        result = translated(QStringLiteral("Localizable"), key);
    }
    if (result == key) {
        result = translated(QStringLiteral("Default"), key);
    }
    return result;
}

} // namespace tarrowin
