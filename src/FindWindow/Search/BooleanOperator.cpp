/*
 * Turns the join operator into text and back; both directions must keep the same spellings.
 */
#include "FindWindow/Search/BooleanOperator.h"

namespace tarrowin {

QString textValue(BooleanOperator joinUsing) {
    return joinUsing == BooleanOperator::And ? QStringLiteral("and") : QStringLiteral("or");
}

std::optional<BooleanOperator> booleanOperatorFromText(const QString& text) {
    if (text == QLatin1String("and"))
        return BooleanOperator::And;
    if (text == QLatin1String("or"))
        return BooleanOperator::Or;
    // The match is exact, so "AND" or an empty text ends here.
    return std::nullopt;
}

} // namespace tarrowin
