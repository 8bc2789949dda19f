#pragma once

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <optional>

namespace tarrowin {

// The measures of text both engines share, whatever encoding each keeps its names in: user-perceived characters
// (extended grapheme clusters of no particular locale) and the canonical composed form (NFC).
class UnicodeText {
public:
    // The calling thread's iterator over grapheme clusters; null without ICU's data, which no supported system
    // lacks. Building one costs far more than a name takes to walk, and one may serve a single thread only.
    static icu::BreakIterator* graphemes();
    // The number of grapheme clusters; code points without ICU's data.
    static std::size_t graphemeCount(const icu::UnicodeString& text);
    // The text in NFC; nothing when it is composed already or cannot be composed.
    static std::optional<icu::UnicodeString> composed(const icu::UnicodeString& text);
};

} // namespace tarrowin
