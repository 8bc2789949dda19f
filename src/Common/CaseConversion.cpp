/*
 * Changes the case of a text, or of a file name's base alone, by the rules of a language. ICU does
 * the conversion on a copy of the UTF-16 text.
 */
#include "CaseConversion.h"

#include "Common/NameParts.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tarrowin {

namespace {

// The C locale names no language, so it gets ICU's neutral root rules, where "i" becomes "I" in
// upper case. A name such as "tr_TR" selects Turkish rules, which give "İ".
icu::Locale icuLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C) {
        return icu::Locale::getRoot();
    }
    return icu::Locale(locale.name().toLatin1().constData());
}

} // namespace

QString CaseConversion::convert(const QString& text, CaseFormat format, const QLocale& locale) {
    icu::UnicodeString converted(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    const icu::Locale rules = icuLocale(locale);
    switch (format) {
    case CaseFormat::lower:
        converted.toLower(rules);
        break;
    case CaseFormat::upper:
        converted.toUpper(rules);
        break;
    case CaseFormat::title:
        // Without an iterator of its own ICU breaks the text into words by the locale's rules.
        converted.toTitle(nullptr, rules);
        break;
    }
    // The length comes from the result because it can differ from the input's: "ß" becomes "SS" in
    // upper case.
    return QString(reinterpret_cast<const QChar*>(converted.getBuffer()), converted.length());
}

// Whatever NameParts keeps outside the base is joined on again unconverted.
QString CaseConversion::convertBaseName(const QString& name, CaseFormat format, const QLocale& locale) {
    NameParts parts = NameParts::of(name);
    parts.base = convert(parts.base, format, locale);
    return parts.joined();
}

} // namespace tarrowin
