#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace tarrowin {

// Shows a text cut to at most maxLength user-perceived characters; what the user types is kept whole.
class LimitedLengthFormatter {
public:
    explicit LimitedLengthFormatter(qsizetype maxLength) : m_maxLength(maxLength) {}

    qsizetype maxLength() const { return m_maxLength; }

    // Nothing for a value that is no text.
    std::optional<QString> string(const QVariant& value) const;

    QVariant objectValue(const QString& text) const { return text; }

private:
    qsizetype m_maxLength;
};

} // namespace tarrowin
