/*
 * Cuts text at grapheme boundaries, so that a letter and its combining marks are kept or dropped
 * together.
 */
#include "Formatters/LimitedLengthFormatter.h"

#include <QTextBoundaryFinder>

namespace tarrowin {

std::optional<QString> LimitedLengthFormatter::string(const QVariant& value) const {
    if (value.metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype shown = 0; shown < m_maxLength; ++shown) {
        const auto next = characters.toNextBoundary();
        // The text ended before the limit: with a limit of 3, "ab" gives boundaries 1 and 2, then
        // -1, and is shown whole.
        if (next < 0) {
            return text;
        }
        end = next;
    }
    return text.left(end);
}

} // namespace tarrowin
