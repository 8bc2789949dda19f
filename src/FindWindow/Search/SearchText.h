#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarrowin {

// The text rules of the search criteria, on UTF-8: names and values are compared in NFC, lower-cased by the
// full Unicode mapping of no particular locale, and measured in user-perceived characters. ASCII text, which
// most names are, takes a path that needs no conversion.
class SearchText {
public:
    static bool isAscii(std::string_view bytes);
    // The bytes as UTF-8, each sequence that is not UTF-8 replaced by U+FFFD (as names are shown).
    static std::string validUtf8(std::string_view bytes);
    // Lower-cased; the input must be valid UTF-8.
    static std::string lowercased(std::string_view utf8);
    // In normalisation form C; the input must be valid UTF-8.
    static std::string normalized(std::string_view utf8);
    // The number of extended grapheme clusters; the input must be valid UTF-8.
    static std::size_t graphemeCount(std::string_view utf8);
};

} // namespace tarrowin
