/*
 * Holds a name as UTF-8 and works out its NFC form on first request, keeping it for later tests;
 * ASCII names need no second copy.
 */
#include "FindWindow/SearchName.h"

#include "FindWindow/SearchText.h"

namespace tarrowin {

SearchName::SearchName(const QString& text) : SearchName(text.toStdString()) {}

SearchName::SearchName(std::string text) : m_text(std::move(text)), m_isAscii(SearchText::isAscii(m_text)) {}

SearchName SearchName::fromBytes(std::string_view bytes)
{
    return SearchName(SearchText::validUtf8(bytes));
}

std::string_view SearchName::normalized() const
{
    // The view returned points into this object and must not outlive it.
    if (m_isAscii)
        return m_text;
    if (!m_normalized)
        m_normalized = SearchText::normalized(m_text);
    return *m_normalized;
}

} // namespace tarrowin
