#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace tarrowin {

// An item's name as the name-match options test it: valid UTF-8 as it stands (already lower-cased when the
// criterion ignores case), and its NFC form for the comparisons, made only when asked for.
class SearchName {
public:
    // A name from text.
    SearchName(const QString& text); // NOLINT: text converts implicitly, as the option tests take it
    // A name from the file system's bytes, which need not be UTF-8.
    static SearchName fromBytes(std::string_view bytes);
    // A name already known to be valid UTF-8.
    static SearchName fromUtf8(std::string text) { return SearchName(std::move(text)); }
    // The same without a copy: the text must outlive the name.
    static SearchName viewing(std::string_view text);

    // The name as it stands, for regular expressions and the length.
    std::string_view text() const { return m_owns ? std::string_view(m_storage) : m_view; }
    // The name in NFC, for equality, prefix, suffix and substring tests.
    std::string_view normalized() const;

private:
    explicit SearchName(std::string text);

    std::string m_storage;
    std::string_view m_view;
    bool m_owns = true;
    bool m_isAscii = false;
    mutable std::optional<std::string> m_normalized;
};

} // namespace tarrowin
