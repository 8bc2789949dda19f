/*
 * Counts the characters a user sees and composes text to NFC through ICU, with one cached grapheme
 * iterator for each thread.
 */
#include "Utilities/UnicodeText.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>

#include <memory>

namespace tarrowin {

icu::BreakIterator* UnicodeText::graphemes() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

std::size_t UnicodeText::graphemeCount(const icu::UnicodeString& text) {
    icu::BreakIterator* iterator = graphemes();
    if (!iterator)
        return static_cast<std::size_t>(text.countChar32());
    // The iterator keeps a reference to the text, so each user sets its own text before moving it.
    iterator->setText(text);
    std::size_t count = 0;
    iterator->first();
    // For e followed by U+0301, next() gives 2 and then DONE, so the count is 1.
    while (iterator->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

std::optional<icu::UnicodeString> UnicodeText::composed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::nullopt;
    if (nfc->isNormalized(text, status) && U_SUCCESS(status))
        return std::nullopt;
    // A status left failed would make normalize return at once without working.
    status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfc->normalize(text, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return normalized;
}

} // namespace tarrowin
