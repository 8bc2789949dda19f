#include "Common/Renaming/RenameExpression.h"

#include <utility>
#include <vector>

namespace tarrowin {

namespace {

// A single name is short: a pattern that needs longer than this (in ICU's steps, about milliseconds) is one that
// backtracks without end, and the preview must not hang on it.
constexpr int32_t matchTimeLimit = 200;

icu::UnicodeString aliasOf(const QString& text) {
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString errorText(UErrorCode status) { return QString::fromLatin1(u_errorName(status)); }

struct Match {
    int32_t start;
    int32_t end;
};

// The text of `template` for the matcher's current match.
QString expanded(const QString& replacementTemplate, const icu::RegexMatcher& matcher, const QString& text) {
    const int32_t groups = matcher.groupCount();
    // As many digits as it takes to write the highest group number; further digits are ordinary characters.
    int digits = 1;
    for (int32_t magnitude = 10; magnitude < groups + 1; magnitude *= 10) {
        ++digits;
    }
    QString result;
    result.reserve(replacementTemplate.size());
    for (qsizetype index = 0; index < replacementTemplate.size(); ++index) {
        const QChar character = replacementTemplate.at(index);
        if (character == QLatin1Char('\\')) {
            if (++index < replacementTemplate.size()) {
                result.append(replacementTemplate.at(index));
            }
            continue;
        }
        if (character != QLatin1Char('$')) {
            result.append(character);
            continue;
        }
        int32_t group = 0;
        qsizetype next = index + 1;
        while (next < replacementTemplate.size() && next - index <= digits && replacementTemplate.at(next) >= u'0' &&
               replacementTemplate.at(next) <= u'9') {
            group = group * 10 + (replacementTemplate.at(next).unicode() - '0');
            ++next;
        }
        if (next == index + 1) {
            result.append(character);
            continue;
        }
        index = next - 1;
        if (group <= groups) {
            UErrorCode status = U_ZERO_ERROR;
            const int32_t start = matcher.start(group, status);
            const int32_t end = matcher.end(group, status);
            if (U_SUCCESS(status) && start >= 0) {
                result.append(QStringView(text).mid(start, end - start));
            }
        }
    }
    return result;
}

// Calls `visit` at every match of the text, in order, until it returns false. Gives the error when matching
// fails (it ran out of time).
template <class Visit>
std::optional<QString> eachMatch(const icu::RegexPattern& pattern, const QString& text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_SUCCESS(status)) {
        matcher->setTimeLimit(matchTimeLimit, status);
    }
    while (U_SUCCESS(status) && matcher->find(status)) {
        if (!visit(*matcher)) {
            break;
        }
    }
    if (U_FAILURE(status)) {
        return errorText(status);
    }
    return std::nullopt;
}

} // namespace

RenameExpression::RenameExpression(QString pattern, bool caseInsensitive, std::unique_ptr<icu::RegexPattern> compiled)
    : m_pattern(std::move(pattern)), m_caseInsensitive(caseInsensitive), m_compiled(std::move(compiled)) {}

std::shared_ptr<const RenameExpression> RenameExpression::compile(const QString& pattern, bool caseInsensitive,
                                                                  QString* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(aliasOf(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, where, status));
    if (U_FAILURE(status) || !compiled) {
        if (error) {
            *error = QStringLiteral("%1 at offset %2").arg(errorText(status)).arg(where.offset);
        }
        return nullptr;
    }
    return std::shared_ptr<const RenameExpression>(new RenameExpression(pattern, caseInsensitive, std::move(compiled)));
}

QString RenameExpression::escaped(const QString& literal) {
    // A backslash before any ASCII character that is not a letter or digit makes it literal; letters and digits
    // are left alone, since a backslash before one of them would start an escape of its own.
    QString pattern;
    pattern.reserve(literal.size() * 2);
    for (const QChar character : literal) {
        const char16_t unit = character.unicode();
        const bool plain = unit >= 0x80 || (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') ||
                           (unit >= 'A' && unit <= 'Z');
        if (!plain && unit >= 0x20 && unit != 0x7f) {
            pattern.append(QLatin1Char('\\'));
        }
        pattern.append(character);
    }
    return pattern;
}

RenamingResult RenameExpression::replace(const QString& text, const QString& replacementTemplate,
                                         ReplacementMode mode) const {
    if (mode == ReplacementMode::all) {
        return replaceMatches(text, replacementTemplate, false);
    }
    std::optional<Match> chosen;
    const auto error = eachMatch(*m_compiled, text, [&](const icu::RegexMatcher& matcher) {
        UErrorCode status = U_ZERO_ERROR;
        chosen = Match{matcher.start(status), matcher.end(status)};
        return mode != ReplacementMode::first;
    });
    if (error) {
        return RenamingResult::failure(*error);
    }
    if (!chosen) {
        return RenamingResult::success(text);
    }
    // The match's own text, taken out of the name: ICU's regions would still let look-behind see before them.
    // Only its first match is replaced: a pattern that also matches empty text would match again at its end.
    const RenamingResult inside =
        replaceMatches(text.mid(chosen->start, chosen->end - chosen->start), replacementTemplate, true);
    if (!inside.succeeded()) {
        return inside;
    }
    return RenamingResult::success(text.left(chosen->start) + inside.newName() + text.mid(chosen->end));
}

RenamingResult RenameExpression::replaceMatches(const QString& text, const QString& replacementTemplate,
                                                bool firstOnly) const {
    QString result;
    int32_t copied = 0;
    const auto error = eachMatch(*m_compiled, text, [&](const icu::RegexMatcher& matcher) {
        UErrorCode status = U_ZERO_ERROR;
        result.append(QStringView(text).mid(copied, matcher.start(status) - copied));
        result.append(expanded(replacementTemplate, matcher, text));
        copied = matcher.end(status);
        return !firstOnly;
    });
    if (error) {
        return RenamingResult::failure(*error);
    }
    result.append(QStringView(text).mid(copied));
    return RenamingResult::success(result);
}

} // namespace tarrowin
