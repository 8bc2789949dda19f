#pragma once

#include "FindWindow/Search/BooleanOperator.h"
#include "FindWindow/Search/RegularExpression.h"
#include "FindWindow/Search/SearchName.h"
#include "Utilities/Predicate.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <variant>

namespace tarrowin {

// The kind of name match, with its values.
class NameSearchOption {
public:
    // The name contains the values: all of them (And) or one of them (Or).
    struct Contains {
        QStringList value;
        BooleanOperator joinUsing = BooleanOperator::And;
        bool ignoringCase = false;
        friend bool operator==(const Contains&, const Contains&) = default;
    };
    struct StartsWith {
        QStringList value;
        bool ignoringCase = false;
        friend bool operator==(const StartsWith&, const StartsWith&) = default;
    };
    struct EndsWith {
        QStringList value;
        bool ignoringCase = false;
        friend bool operator==(const EndsWith&, const EndsWith&) = default;
    };
    struct Is {
        QStringList value;
        bool ignoringCase = false;
        friend bool operator==(const Is&, const Is&) = default;
    };
    struct Matches {
        RegularExpression pattern;
        friend bool operator==(const Matches&, const Matches&) = default;
    };
    // The name has exactly this many user-perceived characters.
    struct Length {
        quint64 value = 0;
        friend bool operator==(const Length&, const Length&) = default;
    };

    using Alternative = std::variant<Contains, StartsWith, EndsWith, Is, Matches, Length>;

    // Any one alternative, or the choice itself, makes an option.
    template <class Kind>
    requires std::is_constructible_v<Alternative, Kind> NameSearchOption(Kind kind)
        : m_alternative(std::move(kind)) {} // NOLINT: implicit

    static NameSearchOption contains(QStringList value, BooleanOperator joinUsing, bool ignoringCase);
    static NameSearchOption startsWith(QStringList value, bool ignoringCase);
    static NameSearchOption endsWith(QStringList value, bool ignoringCase);
    static NameSearchOption is(QStringList value, bool ignoringCase);
    static NameSearchOption matches(RegularExpression pattern);
    static NameSearchOption length(quint64 value);

    const Alternative& alternative() const { return m_alternative; }
    template <class Kind> const Kind* as() const { return std::get_if<Kind>(&m_alternative); }

    // "contains", "startsWith", "endsWith", "is", "matches" or "length".
    QString caseName() const;
    // What the name row's value field shows: the values one per line, the pattern, or the length.
    QString valueString() const;

    // The test of one name. Values are lower-cased first when the option ignores case; the name's case is
    // the name test's business.
    Predicate<SearchName> asPredicate() const;

    friend bool operator==(const NameSearchOption&, const NameSearchOption&) = default;

private:
    Alternative m_alternative;
};

size_t qHash(const NameSearchOption& option, size_t seed = 0) noexcept;

} // namespace tarrowin
