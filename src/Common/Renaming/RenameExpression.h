#pragma once

#include "Common/Renaming/ReplacementMode.h"
#include "Common/Renaming/RenamingStrategy.h"

#include <QString>

#include <memory>

#include <unicode/regex.h>

namespace tarrowin {

// A compiled regular expression in ICU's syntax, with replacement by a template: "$0" is the match, "$1" and up
// its groups (as many digits as the group count needs; a group that is absent or did not take part gives
// nothing), "$" before anything else is itself, and a backslash makes the next character literal.
class RenameExpression {
public:
    // The compiled expression, or null with the compiler's error in `error`.
    static std::shared_ptr<const RenameExpression> compile(const QString& pattern, bool caseInsensitive,
                                                           QString* error = nullptr);
    // The pattern matching exactly this text.
    static QString escaped(const QString& literal);

    const QString& pattern() const { return m_pattern; }
    bool isCaseInsensitive() const { return m_caseInsensitive; }

    // The text with the chosen matches replaced. For the first and the last match the replacement runs again
    // over that match's text alone, whose ends are then the start and end for anchors and look-around, and
    // replaces the first match there: exactly one replacement.
    // Fails when the match runs out of time.
    RenamingResult replace(const QString& text, const QString& replacementTemplate, ReplacementMode mode) const;

private:
    RenameExpression(QString pattern, bool caseInsensitive, std::unique_ptr<icu::RegexPattern> compiled);
    RenamingResult replaceMatches(const QString& text, const QString& replacementTemplate, bool firstOnly) const;

    QString m_pattern;
    bool m_caseInsensitive;
    std::unique_ptr<const icu::RegexPattern> m_compiled;
};

} // namespace tarrowin
