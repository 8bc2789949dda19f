#pragma once

#include <QString>

#include <optional>

namespace tarrowin {

// How the values of a "contains" name match are joined: every value must be contained, or one is enough.
// The spellings with a capital avoid the alternative operator tokens `and` and `or`.
enum class BooleanOperator { And, Or };

// The text values the histories store: "and" and "or".
QString textValue(BooleanOperator joinUsing);
std::optional<BooleanOperator> booleanOperatorFromText(const QString& text);

} // namespace tarrowin
