#include "Common/Renaming/CaseConversion.h"

#include "Common/Renaming/NameParts.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace tarrowin {

namespace {

icu::Locale icuLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C) {
        return icu::Locale::getRoot();
    }
    return icu::Locale(locale.name().toLatin1().constData());
}

// The word breaks of the locale. Making an iterator costs far more than titling a name, so each thread keeps the
// one of the locale it used last.
icu::BreakIterator* wordsOf(const icu::Locale& locale) {
    thread_local std::string name;
    thread_local std::unique_ptr<icu::BreakIterator> words;
    if (!words || name != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        words.reset(icu::BreakIterator::createWordInstance(locale, status));
        if (U_FAILURE(status)) {
            words.reset();
        }
        name = locale.getName();
    }
    return words.get();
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
        // Without an iterator ICU makes one for the locale's word breaks itself.
        converted.toTitle(wordsOf(rules), rules);
        break;
    }
    return QString(reinterpret_cast<const QChar*>(converted.getBuffer()), converted.length());
}

QString CaseConversion::convertBaseName(const QString& name, CaseFormat format, const QLocale& locale) {
    NameParts parts = NameParts::of(name);
    parts.base = convert(parts.base, format, locale);
    return parts.joined();
}

} // namespace tarrowin
