#pragma once

#include <QValidator>

#include <functional>
#include <optional>

namespace tarrowin {

// Lets a field hold only a whole number: an edit is accepted when the new text is empty or reads in base 10 as
// an unsigned 64-bit number (digits, optionally after a sign; a minus sign only with the value zero). Any other
// edit is refused with the system beep.
class RestrictiveIntegerFormatter : public QValidator {
    Q_OBJECT
public:
    explicit RestrictiveIntegerFormatter(QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

    // Whether the text may stand in the field; beeps when it may not.
    bool acceptsEdit(const QString& text) const;

    // The number the text reads as, or nothing (an empty text included).
    static std::optional<quint64> number(const QString& text);

    // What plays the beep; tests count it.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    std::function<void()> m_beep;
};

} // namespace tarrowin
