/*
 * Prepares UTF-8 text for comparison and measuring, going through ICU's UTF-16 strings only when a
 * byte of 0x80 or above is present. ASCII text is already valid UTF-8 and its own NFC form, so the
 * shortcuts give the result the full path would. Bytes of unknown origin must pass through
 * validUtf8() first, since the other conversions expect valid input.
 */
#include "FindWindow/Search/SearchText.h"

#include "Utilities/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tarrowin {

namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

bool SearchText::isAscii(std::string_view bytes) {
    // Where char is signed, bytes of 0x80 and above are negative and would pass for ASCII without
    // the cast. Empty text counts as ASCII.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string SearchText::validUtf8(std::string_view bytes) {
    if (isAscii(bytes))
        return std::string(bytes);
    // ICU's conversion from UTF-8 puts U+FFFD in place of every ill-formed sequence.
    return toUtf8(fromUtf8(bytes));
}

std::string SearchText::lowercased(std::string_view utf8) {
    if (isAscii(utf8)) {
        std::string out(utf8);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    icu::UnicodeString text = fromUtf8(utf8);
    // The root locale keeps results the same for every user; Turkish rules, for one, would turn
    // "I" into a dotless i.
    text.toLower(icu::Locale::getRoot());
    return toUtf8(text);
}

std::string SearchText::normalized(std::string_view utf8) {
    if (isAscii(utf8))
        return std::string(utf8);
    const std::optional<icu::UnicodeString> composed = UnicodeText::composed(fromUtf8(utf8));
    return composed ? toUtf8(*composed) : std::string(utf8);
}

std::size_t SearchText::graphemeCount(std::string_view utf8) {
    if (isAscii(utf8)) {
        // In ASCII only a carriage return followed by a line feed forms one cluster of two characters.
        std::size_t count = utf8.size();
        // "a\r\nb" has four bytes and one such pair, giving 3. Writing i + 1 < size() keeps the
        // unsigned arithmetic from wrapping on empty text.
        for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
            if (utf8[i] == '\r' && utf8[i + 1] == '\n')
                --count;
        }
        return count;
    }
    return UnicodeText::graphemeCount(fromUtf8(utf8));
}

} // namespace tarrowin
