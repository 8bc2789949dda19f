#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace tarrowin {

// The English colour name of a Finder label number: "" for 0, then Gray, Green, Purple, Blue, Yellow, Red and
// Orange. Numbers outside 0 to 7 have no name.
std::optional<QString> labelColorName(qsizetype labelNumber);

// How many label numbers have a colour name.
constexpr qsizetype labelColorNameCount = 8;

// "#RRGGBB" in upper-case hexadecimal, each component rounded half away from zero; a colour with no RGB form
// (an invalid one) reads as white.
QString hexString(const QColor& color);

} // namespace tarrowin
