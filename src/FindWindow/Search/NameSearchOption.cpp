/*
 * Turns one chosen kind of name match into a test that runs on each name, and also gives that
 * choice a label, a display text and a hash. The factories wrap the values in a variant, and the
 * other functions visit it with one lambda per kind. For the kinds that compare values,
 * asPredicate prepares the values once through perValue and comparable, so testing a name is a
 * plain byte comparison against its NFC form. The pattern and length kinds keep no prepared
 * strings and read the name's own text instead.
 */
#include "FindWindow/Search/NameSearchOption.h"

#include "Components/Logger.h"
#include "FindWindow/Search/SearchText.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace tarrowin {

namespace {

// Merges several lambdas into one callable whose overloads std::visit picks from by the type held.
// A kind without a matching lambda fails to compile, so a new alternative has to be handled in
// each visit below.
template <class... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };
// Spelled out for compilers without deduction for aggregates.
template <class... Visitors> Overloaded(Visitors...) -> Overloaded<Visitors...>;

// The values as the comparisons need them: lower-cased when asked, in NFC, as UTF-8.
std::vector<std::string> comparable(const QStringList& values, bool ignoringCase) {
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(values.size()));
    for (const QString& value : values) {
        const std::string utf8 = value.toStdString();
        // Lower-casing comes before normalizing because its result may need composing again: J
        // followed by U+030C is already NFC, but its lower case, j followed by U+030C, composes to
        // the single U+01F0.
        result.push_back(SearchText::normalized(ignoringCase ? SearchText::lowercased(utf8) : utf8));
    }
    return result;
}

// One predicate per value, each testing the name's NFC form.
template <class Test> QList<Predicate<SearchName>> perValue(const QStringList& values, bool ignoringCase, Test test) {
    QList<Predicate<SearchName>> predicates;
    for (std::string& value : comparable(values, ignoringCase)) {
        // Each predicate owns its value, moved out of the temporary list. The view is made inside
        // the call, so it points into the string of the very lambda being run and not into a list
        // that is gone by then.
        predicates.append(Predicate<SearchName>([value = std::move(value), test](const SearchName& name) {
            return test(name.normalized(), std::string_view(value));
        }));
    }
    return predicates;
}

const Logger& optionLogger() {
    // Built at the first warning; the language makes this initialization happen once even when
    // several threads arrive together.
    static const Logger logger(QStringLiteral("NameSearchOption"));
    return logger;
}

} // namespace

NameSearchOption NameSearchOption::contains(QStringList value, BooleanOperator joinUsing, bool ignoringCase) {
    // The struct becomes an option through the implicit template constructor, which moves it into
    // the variant; the factories below work the same way.
    return Contains{std::move(value), joinUsing, ignoringCase};
}

NameSearchOption NameSearchOption::startsWith(QStringList value, bool ignoringCase) {
    return StartsWith{std::move(value), ignoringCase};
}

NameSearchOption NameSearchOption::endsWith(QStringList value, bool ignoringCase) {
    return EndsWith{std::move(value), ignoringCase};
}

NameSearchOption NameSearchOption::is(QStringList value, bool ignoringCase) {
    return Is{std::move(value), ignoringCase};
}

NameSearchOption NameSearchOption::matches(RegularExpression pattern) { return Matches{std::move(pattern)}; }

NameSearchOption NameSearchOption::length(quint64 value) { return Length{value}; }

QString NameSearchOption::caseName() const {
    return std::visit(Overloaded{
                          [](const Contains&) { return QStringLiteral("contains"); },
                          [](const StartsWith&) { return QStringLiteral("startsWith"); },
                          [](const EndsWith&) { return QStringLiteral("endsWith"); },
                          [](const Is&) { return QStringLiteral("is"); },
                          [](const Matches&) { return QStringLiteral("matches"); },
                          [](const Length&) { return QStringLiteral("length"); },
                      },
                      m_alternative);
}

QString NameSearchOption::valueString() const {
    // The join and the case flag leave no trace here, so unequal options can give the same text:
    // "a" and "b" read "a", line break, "b" under And as well as under Or. Use operator== to tell
    // options apart.
    return std::visit(Overloaded{
                          [](const Contains& option) { return option.value.join(u'\n'); },
                          [](const StartsWith& option) { return option.value.join(u'\n'); },
                          [](const EndsWith& option) { return option.value.join(u'\n'); },
                          [](const Is& option) { return option.value.join(u'\n'); },
                          [](const Matches& option) { return option.pattern.pattern(); },
                          [](const Length& option) { return QString::number(option.value); },
                      },
                      m_alternative);
}

// The predicates hold copies of what they need, so they may outlive the option. When case is
// ignored only the values are lowered here: "README" becomes "readme", and a name whose normalized
// form is still "README" does not match it.
Predicate<SearchName> NameSearchOption::asPredicate() const {
    return std::visit(
        Overloaded{
            [](const Contains& option) {
                // An empty value is contained in no name.
                auto tests =
                    perValue(option.value, option.ignoringCase, [](std::string_view name, std::string_view value) {
                        // The check for empty is needed because find reports an empty string at
                        // position 0 of any name.
                        return !value.empty() && name.find(value) != std::string_view::npos;
                    });
                // For the values "a" and "b", the name "abc" passes either way, while "axc" passes
                // only when they are not joined by And.
                return option.joinUsing == BooleanOperator::And ? Predicate<SearchName>::matchAll(tests)
                                                                : Predicate<SearchName>::matchAny(tests);
            },
            [](const StartsWith& option) {
                // An empty value is a prefix of any name, and likewise a suffix in the next case,
                // so here it matches, unlike in the contains case.
                return Predicate<SearchName>::matchAny(
                    perValue(option.value, option.ignoringCase,
                             [](std::string_view name, std::string_view value) { return name.starts_with(value); }));
            },
            [](const EndsWith& option) {
                return Predicate<SearchName>::matchAny(
                    perValue(option.value, option.ignoringCase,
                             [](std::string_view name, std::string_view value) { return name.ends_with(value); }));
            },
            [](const Is& option) {
                // Byte equality is enough because both sides are in NFC: é as one code point
                // equals e followed by U+0301. An empty value equals only an empty name.
                return Predicate<SearchName>::matchAny(
                    perValue(option.value, option.ignoringCase,
                             [](std::string_view name, std::string_view value) { return name == value; }));
            },
            [](const Matches& option) {
                // One predicate serves one search: a name that runs out of time is no match, and the search
                // says so once.
                auto warned = std::make_shared<std::atomic<bool>>(false);
                // Copies of this predicate share one flag through the pointer, and the flag is
                // atomic so that they can run on several threads.
                return Predicate<SearchName>([pattern = option.pattern, warned](const SearchName& name) {
                    const RegularExpression::Outcome outcome = pattern.search(name.text());
                    // The exchange runs only after a timeout and returns the old value, so a
                    // single caller sees false and logs; later timeouts stay silent.
                    if (outcome == RegularExpression::Outcome::timedOut && !warned->exchange(true)) {
                        optionLogger().warning(
                            QStringLiteral("regular expression took too long; names it cannot "
                                           "decide in time do not match. pattern=") +
                            pattern.pattern() + QStringLiteral(" name=") +
                            QString::fromUtf8(name.text().data(), static_cast<qsizetype>(name.text().size())));
                    }
                    return outcome == RegularExpression::Outcome::match;
                });
            },
            [](const Length& option) {
                // Compares for the exact count: "cafe" followed by U+0301 has five code points but
                // four user-perceived characters, so it matches 4.
                return Predicate<SearchName>([length = option.value](const SearchName& name) {
                    return SearchText::graphemeCount(name.text()) == length;
                });
            },
        },
        m_alternative);
}

size_t qHash(const NameSearchOption& option, size_t seed) noexcept {
    // The leading number separates kinds that hold the same fields, such as a prefix "a" and a
    // suffix "a". Fields that equality compares are mixed in too; a field added to a kind belongs
    // here only if equality also looks at it.
    return std::visit(
        Overloaded{
            [seed](const NameSearchOption::Contains& o) {
                return qHashMulti(seed, 0, o.value, static_cast<int>(o.joinUsing), o.ignoringCase);
            },
            [seed](const NameSearchOption::StartsWith& o) { return qHashMulti(seed, 1, o.value, o.ignoringCase); },
            [seed](const NameSearchOption::EndsWith& o) { return qHashMulti(seed, 2, o.value, o.ignoringCase); },
            [seed](const NameSearchOption::Is& o) { return qHashMulti(seed, 3, o.value, o.ignoringCase); },
            [seed](const NameSearchOption::Matches& o) { return qHashMulti(seed, 4, o.pattern); },
            [seed](const NameSearchOption::Length& o) { return qHashMulti(seed, 5, o.value); },
        },
        option.alternative());
}

} // namespace tarrowin
