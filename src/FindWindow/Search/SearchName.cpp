/*
 * Holds a name either as its own string or as a view of the caller's, and derives the NFC form
 * from whichever is in use.
 */
#include "FindWindow/Search/SearchName.h"

#include "FindWindow/Search/SearchText.h"

namespace tarrowin {

SearchName::SearchName(const QString& text) : SearchName(text.toStdString()) {}

SearchName::SearchName(std::string text) : m_storage(std::move(text)), m_isAscii(SearchText::isAscii(m_storage)) {}

SearchName SearchName::viewing(std::string_view text) {
    SearchName name{std::string()};
    name.m_view = text;
    name.m_owns = false;
    name.m_isAscii = SearchText::isAscii(text);
    return name;
}

SearchName SearchName::fromBytes(std::string_view bytes) { return SearchName(SearchText::validUtf8(bytes)); }

std::string_view SearchName::normalized() const {
    // ASCII text is already in NFC, so the text itself is returned and nothing is stored.
    if (m_isAscii)
        return text();
    if (!m_normalized)
        m_normalized = SearchText::normalized(text());
    return *m_normalized;
}

} // namespace tarrowin
