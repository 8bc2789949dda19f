/*
 * Judges each edit as a whole: validate passes the text to acceptsEdit, which accepts what number
 * can parse and beeps at the rest.
 */
#include "FindWindow/RowControllers/RestrictiveIntegerFormatter.h"

#include <QApplication>

#include <limits>

namespace tarrowin {

RestrictiveIntegerFormatter::RestrictiveIntegerFormatter(QObject* parent)
    : QValidator(parent), m_beep([] { QApplication::beep(); }) {}

std::optional<quint64> RestrictiveIntegerFormatter::number(const QString& text) {
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    quint64 value = 0;
    for (const QChar character : digits) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9')) {
            return std::nullopt;
        }
        const quint64 digit = quint64(character.unicode() - u'0');
        // Tested before multiplying, because quint64 would wrap silently: after
        // 1844674407370955161 a digit 5 still fits, while for 6 the bound drops to
        // 1844674407370955160 and the text is refused.
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    // "-0" reads as 0, "-5" as nothing.
    if (negative && value != 0) {
        return std::nullopt;
    }
    return value;
}

QValidator::State RestrictiveIntegerFormatter::validate(QString& input, int&) const {
    return acceptsEdit(input) ? Acceptable : Invalid;
}

bool RestrictiveIntegerFormatter::acceptsEdit(const QString& text) const {
    // Tests that a number was read, not its value, so "0" passes; empty text needs its own test
    // because number gives nothing for it.
    if (text.isEmpty() || number(text)) {
        return true;
    }
    if (m_beep) {
        m_beep();
    }
    return false;
}

} // namespace tarrowin
