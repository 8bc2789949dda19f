/*
 * Turns the criteria that are set into one predicate, chained so that the tests needing only the
 * name's bytes run before those that may read the file system. The name and extension tests take a
 * short path for ASCII and repair and normalise other names first. Each test captures its values
 * by copy, so the predicate does not depend on the descriptor staying alive.
 */
#include "FindWindow/Search/SearchDescriptor.h"

#include "FindWindow/Search/SearchText.h"

#include <string>

namespace tarrowin {

namespace {

Predicate<SearchItem> nameTest(const SearchDescriptor::NameCriterion& criterion) {
    return Predicate<SearchItem>([caseSensitive = criterion.caseSensitive, test = criterion.options.asPredicate(),
                                  negate = criterion.negate](const SearchItem& item) {
        const std::string_view bytes = item.name();
        if (SearchText::isAscii(bytes)) {
            // Most names: lower-cased in a buffer each thread keeps, without normalising.
            thread_local std::string buffer;
            // The next name tested on this thread overwrites the buffer, so the view made of it
            // below must not be kept after the test.
            buffer.assign(bytes);
            if (!caseSensitive) {
                for (char& c : buffer) {
                    if (c >= 'A' && c <= 'Z')
                        c = static_cast<char>(c - 'A' + 'a');
                }
            }
            return test.test(SearchName::viewing(buffer)) != negate;
        }
        // Invalid bytes are replaced before lower-casing, which therefore works on valid UTF-8.
        std::string text = SearchText::validUtf8(bytes);
        if (!caseSensitive)
            text = SearchText::lowercased(text);
        return test.test(SearchName::fromUtf8(std::move(text))) != negate;
    });
}

// The text after the last "." of the name; empty when it has none.
std::string_view extensionOf(std::string_view name) {
    // "a.tar.gz" gives "gz", ".profile" gives "profile", and both "a." and "a" give an empty
    // extension.
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

Predicate<SearchItem> extensionTest(const SearchDescriptor::ExtensionCriterion& criterion) {
    // The wanted value is normalised once here rather than for each item.
    return Predicate<SearchItem>([value = SearchText::normalized(criterion.value.toStdString()),
                                  negate = criterion.negate](const SearchItem& item) {
        const std::string_view extension = extensionOf(item.name());
        const bool equal = SearchText::isAscii(extension)
                               ? extension == value
                               : SearchText::normalized(SearchText::validUtf8(extension)) == value;
        // With negate set, an equal extension gives true != true, so the item fails.
        return equal != negate;
    });
}

} // namespace

Predicate<SearchItem> SearchDescriptor::asPredicate() const {
    // Without a name criterion the chain starts from a test that passes everything, so later
    // criteria can be added the same way.
    Predicate<SearchItem> predicate = name ? nameTest(*name) : Predicate<SearchItem>::alwaysTrue();
    if (extension)
        predicate = predicate.andAlso(extensionTest(*extension));
    if (invisible) {
        predicate =
            predicate.andAlso([wanted = *invisible](const SearchItem& item) { return item.isHidden() == wanted; });
    }
    if (isPackage) {
        predicate =
            predicate.andAlso([wanted = *isPackage](const SearchItem& item) { return item.isPackage() == wanted; });
    }
    if (type)
        predicate = predicate.andAlso(type->asPredicate());
    return predicate;
}

} // namespace tarrowin
