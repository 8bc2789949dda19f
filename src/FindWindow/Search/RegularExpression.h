#pragma once

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <string_view>

namespace tarrowin {

// A compiled regular expression in ICU syntax, with the option bits the histories store. Compiled once, it
// may be searched from many threads at once; each search has a time limit, so no pattern can hang a walk.
class RegularExpression {
public:
    enum Option : quint32 {
        caseInsensitive = 1u << 0,
        allowCommentsAndWhitespace = 1u << 1,
        ignoreMetacharacters = 1u << 2,
        dotMatchesLineSeparators = 1u << 3,
        anchorsMatchLines = 1u << 4,
        useUnixLineSeparators = 1u << 5,
        useUnicodeWordBoundaries = 1u << 6,
    };

    enum class Outcome { match, noMatch, timedOut };

    // Absent when the pattern does not compile; then `error`, when given, says why and where. Option bits beyond
    // the known ones are kept but change nothing.
    static std::optional<RegularExpression> compile(const QString& pattern, quint32 options = 0,
                                                    QString* error = nullptr);

    const QString& pattern() const { return m_pattern; }
    quint32 options() const { return m_options; }

    // Searches the whole text once for a match anywhere in it. The text is UTF-8 (invalid sequences count as
    // U+FFFD).
    Outcome search(std::string_view utf8) const;

    // Equal when the pattern texts and option bits are.
    friend bool operator==(const RegularExpression& a, const RegularExpression& b) {
        return a.m_pattern == b.m_pattern && a.m_options == b.m_options;
    }

    // The time limit of one search, in the match engine's steps (each some milliseconds at most).
    static constexpr int timeLimitSteps = 20;

private:
    struct Compiled;
    RegularExpression(QString pattern, quint32 options, std::shared_ptr<const Compiled> compiled);

    QString m_pattern;
    quint32 m_options = 0;
    std::shared_ptr<const Compiled> m_compiled;
};

inline size_t qHash(const RegularExpression& expression, size_t seed = 0) noexcept {
    return qHashMulti(seed, expression.pattern(), expression.options());
}

} // namespace tarrowin
