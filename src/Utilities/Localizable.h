#pragma once

#include <QString>
#include <QStringView>

#include <source_location>

namespace tarrowin {

// The user's text for an English key: looked up in the table named after the calling source unit, then in
// "Localizable", then in "Default", each later table asked only while the result still equals the key.
// A key no table has comes back unchanged.
QString localized(const QString& key, std::source_location caller = std::source_location::current());

// The same, starting from a named table (a source file path names the table of its unit).
QString localized(const QString& key, const QString& tableName);

// The table a name stands for: a source file path gives its file name without the extension
// ("FindWindow/RowControllers/NameRow.cpp" gives "NameRow"); any other name is a table name already.
QString localizationTableName(QStringView tableName);

} // namespace tarrowin
