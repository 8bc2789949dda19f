/*
 * Compiles a pattern with ICU and searches UTF-8 text with it under a time limit. An object comes
 * out of compile only once ICU has accepted the pattern, and search relies on that when it uses
 * the compiled form unchecked. The compiled form is shared and read-only, while the state of a
 * running match lives inside each search call.
 */
#include "FindWindow/Search/RegularExpression.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tarrowin {

struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// Maps the class's own option bits to ICU's one by one; bits it does not know are dropped
// silently.
uint32_t icuFlags(quint32 options) {
    uint32_t flags = 0;
    if (options & RegularExpression::caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & RegularExpression::allowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & RegularExpression::ignoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options & RegularExpression::dotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & RegularExpression::anchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & RegularExpression::useUnixLineSeparators)
        flags |= UREGEX_UNIX_LINES;
    if (options & RegularExpression::useUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;
    return flags;
}

// "U_REGEX_MISSING_CLOSE_BRACKET" reads "missing close bracket".
QString readableError(UErrorCode status, const UParseError& where) {
    QString name = QString::fromLatin1(u_errorName(status));
    // The longer prefix has to go first: removing "U_" first would turn "U_REGEX_" into "REGEX_",
    // which the other removal no longer finds.
    name.remove(QStringLiteral("U_REGEX_")).remove(QStringLiteral("U_"));
    name = name.toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    if (where.offset < 0)
        return name;
    // ICU counts from zero, so offset 4 reads "at character 5"; a negative offset means no
    // position is known.
    return QStringLiteral("%1 at character %2").arg(name).arg(where.offset + 1);
}

} // namespace

RegularExpression::RegularExpression(QString pattern, quint32 options, std::shared_ptr<const Compiled> compiled)
    : m_pattern(std::move(pattern)), m_options(options), m_compiled(std::move(compiled)) {}

std::optional<RegularExpression> RegularExpression::compile(const QString& pattern, quint32 options, QString* error) {
    const icu::UnicodeString text(reinterpret_cast<const UChar*>(pattern.utf16()),
                                  static_cast<int32_t>(pattern.size()));
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(text, icuFlags(options), where, status));
    // The error text is written only on failure, and callers may pass null to do without it.
    if (U_FAILURE(status) || !compiled) {
        if (error)
            *error = readableError(status, where);
        return std::nullopt;
    }
    auto shared = std::make_shared<Compiled>();
    shared->pattern = std::move(compiled);
    return RegularExpression(pattern, options, std::move(shared));
}

RegularExpression::Outcome RegularExpression::search(std::string_view utf8) const {
    // The matcher refers to this string without copying it, so the string must be a named local
    // declared before the matcher and outlive it.
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    UErrorCode status = U_ZERO_ERROR;
    // A compiled pattern may be shared between threads; each search needs a matcher of its own.
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher)
        return Outcome::noMatch;
    matcher->setTimeLimit(timeLimitSteps, status);
    // Looks for a match anywhere from the start of the text; a pattern that must cover the whole
    // name needs its own anchors.
    const bool found = matcher->find(0, status);
    // Tested before the general check because a timeout is also a failure status and would
    // otherwise be reported as no match, as other ICU errors are.
    if (status == U_REGEX_TIME_OUT)
        return Outcome::timedOut;
    return U_SUCCESS(status) && found ? Outcome::match : Outcome::noMatch;
}

} // namespace tarrowin
