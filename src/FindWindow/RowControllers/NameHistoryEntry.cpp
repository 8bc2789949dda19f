/*
 * Converts a recorded name criterion to and from its stored settings tree and makes its menu
 * title. toSettingValue writes a map with two flags and a nested options map, whose "type" text
 * tells fromSettingValue which kind of option to rebuild. A wrong type in a required field gives
 * nothing rather than a half-filled entry. Writer and reader share the key names and the case
 * names, so a change on one side must be matched on the other. Titles depend on the kind, the
 * negation and, for some kinds, the number of values.
 */
#include "FindWindow/RowControllers/NameHistoryEntry.h"

#include "Components/SettingValue.h"
#include "FindWindow/Search/RegularExpression.h"
#include "FindWindow/RowControllers/HistoryMenu.h"
#include "FindWindow/RowControllers/RestrictiveIntegerFormatter.h"
#include "Utilities/Localizable.h"

#include <QVariantList>

#include <algorithm>
#include <QVariantMap>

namespace tarrowin {

namespace {

// The menu titles belong to the name row's strings.
const QString table = QStringLiteral("NameRow");

// The values a and b become "a","b" in the title; an empty list gives an empty text.
QString quoted(const QStringList& values) {
    QStringList parts;
    for (const QString& value : values) {
        parts.append(QLatin1Char('"') + value + QLatin1Char('"'));
    }
    return parts.join(QLatin1Char(','));
}

// No name holds a NUL or a "/": a stored value holding one was not written by the row.
bool canBeInName(const QString& value) { return !value.contains(QChar(u'\0')) && !value.contains(QLatin1Char('/')); }

// Refuses the whole list when one element is not text, so a damaged record is not loaded with some
// of its values missing.
std::optional<QStringList> textList(const QVariant& tree) {
    if (tree.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QStringList values;
    for (const QVariant& value : tree.toList()) {
        if (value.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        values.append(value.toString());
    }
    return values;
}

// Tests the stored type first, because toBool would also convert numbers and texts.
std::optional<bool> boolean(const QVariant& tree) {
    if (tree.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return tree.toBool();
}

QVariant optionToSettingValue(const NameSearchOption& option) {
    QVariantMap record;
    record.insert(QStringLiteral("type"), option.caseName());
    const auto withValues = [&record](const QStringList& values, bool ignoringCase) {
        // The texts go in as a QVariantList, because textList does not accept a QStringList.
        record.insert(QStringLiteral("value"), QVariant(QVariantList(values.begin(), values.end())));
        record.insert(QStringLiteral("ignoringCase"), ignoringCase);
    };
    // A kind without a branch here would be stored without "value", and the reader refuses such a
    // record.
    if (const auto* contains = option.as<NameSearchOption::Contains>()) {
        withValues(contains->value, contains->ignoringCase);
        record.insert(QStringLiteral("joinType"), textValue(contains->joinUsing));
    } else if (const auto* startsWith = option.as<NameSearchOption::StartsWith>()) {
        withValues(startsWith->value, startsWith->ignoringCase);
    } else if (const auto* endsWith = option.as<NameSearchOption::EndsWith>()) {
        withValues(endsWith->value, endsWith->ignoringCase);
    } else if (const auto* is = option.as<NameSearchOption::Is>()) {
        withValues(is->value, is->ignoringCase);
    } else if (const auto* matches = option.as<NameSearchOption::Matches>()) {
        // The single pattern is wrapped in a list, since the reader expects a list under "value"
        // whatever the kind.
        record.insert(QStringLiteral("value"), QVariantList{matches->pattern.pattern()});
        record.insert(QStringLiteral("regexOptions"), QVariant(quint64(matches->pattern.options())));
    } else if (const auto* length = option.as<NameSearchOption::Length>()) {
        // The length is stored as text, since textList takes nothing but strings: 12 becomes a
        // list holding "12".
        record.insert(QStringLiteral("value"), QVariantList{QString::number(length->value)});
    }
    return record;
}

// Checks the parts common to the kinds first, then those of the one kind named by "type". An
// unknown kind falls through to nothing.
std::optional<NameSearchOption> optionFromSettingValue(const QVariant& tree) {
    if (tree.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap record = tree.toMap();
    const QVariant type = record.value(QStringLiteral("type"));
    const std::optional<QStringList> values = textList(record.value(QStringLiteral("value")));
    if (type.typeId() != QMetaType::QString || !values) {
        return std::nullopt;
    }
    const QString caseName = type.toString();
    // A pattern may contain "/", as in "a/b", so it is exempt from the name check; the NUL check
    // below still applies to it.
    if (caseName != QLatin1String("matches") && !std::all_of(values->begin(), values->end(), canBeInName)) {
        return std::nullopt;
    }
    if (std::any_of(values->begin(), values->end(),
                    [](const QString& value) { return value.contains(QChar(u'\0')); })) {
        return std::nullopt;
    }
    // Records of matches and length are written without "ignoringCase", so a missing flag counts
    // as false instead of refusing the record.
    const bool ignoringCase = boolean(record.value(QStringLiteral("ignoringCase"))).value_or(false);
    if (caseName == QLatin1String("contains")) {
        const auto joinUsing = booleanOperatorFromText(record.value(QStringLiteral("joinType")).toString());
        // A missing or unknown join text is read as Or.
        return NameSearchOption::contains(*values, joinUsing.value_or(BooleanOperator::Or), ignoringCase);
    }
    if (caseName == QLatin1String("startsWith")) {
        return NameSearchOption::startsWith(*values, ignoringCase);
    }
    if (caseName == QLatin1String("endsWith")) {
        return NameSearchOption::endsWith(*values, ignoringCase);
    }
    if (caseName == QLatin1String("is")) {
        // Without a value the entry has nothing to show or match.
        if (values->isEmpty()) {
            return std::nullopt;
        }
        return NameSearchOption::is(*values, ignoringCase);
    }
    if (caseName == QLatin1String("matches")) {
        // The call of first() below needs at least one element.
        if (values->isEmpty()) {
            return std::nullopt;
        }
        quint32 options = 0;
        const QVariant stored = record.value(QStringLiteral("regexOptions"));
        // Missing options mean that none are set, but a stored value that does not convert refuses
        // the record.
        if (stored.isValid()) {
            const auto bits = SettingValue<quint32>::fromTree(stored);
            if (!bits) {
                return std::nullopt;
            }
            options = *bits;
        }
        auto pattern = RegularExpression::compile(values->first(), options);
        if (!pattern) {
            return std::nullopt;
        }
        return NameSearchOption::matches(std::move(*pattern));
    }
    if (caseName == QLatin1String("length")) {
        if (values->isEmpty()) {
            return std::nullopt;
        }
        // A text that is no number gives length 0 instead of refusing the record.
        return NameSearchOption::length(RestrictiveIntegerFormatter::number(values->first()).value_or(0));
    }
    return std::nullopt;
}

} // namespace

// Picks a title key by the kind of option and appends the values. The result is trimmed because
// the contains branch leaves a blank at the end when no case suffix follows.
QString NameHistoryEntry::description() const {
    const auto prefix = [](const char* key) { return localized(QString::fromLatin1(key), table); };
    const QString caseSuffix = caseSensitive ? localized(QStringLiteral("(case-sensitive)"), table) : QString();
    QString title;
    if (const auto* contains = options.as<NameSearchOption::Contains>()) {
        // Negation is tested before the number of values and the join. Without negation, one value
        // gives "Contains ", two values joined by And give "Contains all of ", and two joined by
        // Or give "Contains any of ".
        const char* key = negate                                        ? "Does not contain any of "
                          : contains->value.size() < 2                  ? "Contains "
                          : contains->joinUsing == BooleanOperator::And ? "Contains all of "
                                                                        : "Contains any of ";
        title = prefix(key) + quoted(contains->value) + QLatin1Char(' ') + caseSuffix;
    } else if (const auto* startsWith = options.as<NameSearchOption::StartsWith>()) {
        const char* key = negate                         ? "Does not start with any of "
                          : startsWith->value.size() < 2 ? "Starts with "
                                                         : "Starts with any of ";
        title = prefix(key) + quoted(startsWith->value) + caseSuffix;
    } else if (const auto* endsWith = options.as<NameSearchOption::EndsWith>()) {
        const char* key = negate                       ? "Does not end with any of "
                          : endsWith->value.size() < 2 ? "Ends with "
                                                       : "Ends with any of ";
        title = prefix(key) + quoted(endsWith->value) + caseSuffix;
    } else if (const auto* is = options.as<NameSearchOption::Is>()) {
        // Shows the first value only, without quotes; value(0) gives an empty text for an empty
        // list, where first() would not be valid.
        title = prefix(negate ? "Is not equal to " : "Is equal to ") + is->value.value(0) + caseSuffix;
    } else if (const auto* matches = options.as<NameSearchOption::Matches>()) {
        title = prefix(negate ? "Does not match pattern " : "Matches pattern ") + QLatin1Char('/') +
                matches->pattern.pattern() + QLatin1Char('/') +
                (caseSensitive ? QStringLiteral("(case-sensitive)") : QString());
    } else if (const auto* length = options.as<NameSearchOption::Length>()) {
        // The criterion matches names of exactly this length.
        title = prefix("Has length exactly ") + QString::number(length->value);
    }
    return HistoryMenu::trimmedTitle(title);
}

QVariant NameHistoryEntry::toSettingValue() const {
    QVariantMap record;
    record.insert(QStringLiteral("caseSensitive"), caseSensitive);
    record.insert(QStringLiteral("options"), optionToSettingValue(options));
    record.insert(QStringLiteral("negate"), negate);
    return record;
}

std::optional<NameHistoryEntry> NameHistoryEntry::fromSettingValue(const QVariant& tree) {
    if (tree.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap record = tree.toMap();
    const auto caseSensitive = boolean(record.value(QStringLiteral("caseSensitive")));
    const auto negate = boolean(record.value(QStringLiteral("negate")));
    auto options = optionFromSettingValue(record.value(QStringLiteral("options")));
    // Both flags are required, unlike "ignoringCase" inside the options: a record lacking one is
    // dropped.
    if (!caseSensitive || !negate || !options) {
        return std::nullopt;
    }
    return NameHistoryEntry{*caseSensitive, std::move(*options), *negate};
}

} // namespace tarrowin
