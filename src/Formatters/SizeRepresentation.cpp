#include "Formatters/SizeRepresentation.h"

#include <QLocale>

namespace tarrowin {

namespace {

constexpr quint64 kilobyte = 1024;
constexpr quint64 megabyte = kilobyte * 1024;
constexpr quint64 gigabyte = megabyte * 1024;

} // namespace

QString toSizeRepresentation(qint64 bytes) {
    const quint64 magnitude = bytes < 0 ? 0 - quint64(bytes) : quint64(bytes);
    quint64 unitBytes = kilobyte;
    QString unit = QStringLiteral("KB");
    if (magnitude >= gigabyte) {
        unitBytes = gigabyte;
        unit = QStringLiteral("GB");
    } else if (magnitude >= megabyte) {
        unitBytes = megabyte;
        unit = QStringLiteral("MB");
    }

    // Hundredths of the unit rounded half up, worked out exactly: byte counts over powers of two make many
    // exact halves, which floating point could round either way.
    const quint64 remainder = magnitude % unitBytes;
    const quint64 hundredths = magnitude / unitBytes * 100 + (remainder * 200 + unitBytes) / (2 * unitBytes);
    int fractionDigits = 2;
    for (quint64 shown = hundredths; fractionDigits > 0 && shown % 10 == 0; shown /= 10) {
        --fractionDigits;
    }

    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    double number = double(hundredths) / 100.0;
    if (bytes < 0 && hundredths != 0) {
        number = -number;
    }
    return locale.toString(number, 'f', fractionDigits) + QLatin1Char(' ') + unit;
}

} // namespace tarrowin
