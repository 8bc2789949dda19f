/*
 * Looks label numbers up in a fixed table of names, and writes colours as hexadecimal text by
 * scaling each channel to a byte.
 */
#include "Utilities/ColorNames.h"

#include <array>
#include <cmath>

namespace tarrowin {

namespace {

// The position is the label number, so reordering the entries renames labels.
constexpr std::array<const char*, labelColorNameCount> labelColorNames{
    "", "Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange",
};

int componentByte(float component) { return int(std::lround(double(component) * 255.0)); }

} // namespace

std::optional<QString> labelColorName(qsizetype labelNumber) {
    if (labelNumber < 0 || labelNumber >= labelColorNameCount) {
        return std::nullopt;
    }
    return QString::fromLatin1(labelColorNames[size_t(labelNumber)]);
}

QString hexString(const QColor& color) {
    if (!color.isValid()) {
        return QStringLiteral("#FFFFFF");
    }
    const QColor rgb = color.toRgb();
    // The width of 2 with zero fill keeps every channel at two digits: a red of 0.02 rounds to 5
    // and is written as 05.
    return QStringLiteral("#%1%2%3")
        .arg(componentByte(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(componentByte(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(componentByte(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace tarrowin
