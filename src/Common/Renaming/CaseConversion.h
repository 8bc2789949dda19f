#pragma once

#include "Common/Renaming/CaseFormat.h"

#include <QLocale>
#include <QString>

namespace tarrowin {

// Case changes in the rules of a locale (Turkish dotted and dotless i, German sharp s), title case after the
// locale's word breaks.
class CaseConversion {
public:
    static QString convert(const QString& text, CaseFormat format, const QLocale& locale = QLocale());
    // Only the base name changes; the extension (as NameParts finds it) and its "." stay as they are.
    static QString convertBaseName(const QString& name, CaseFormat format, const QLocale& locale = QLocale());
};

} // namespace tarrowin
