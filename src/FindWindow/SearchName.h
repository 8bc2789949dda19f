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

    // The name as it stands, for regular expressions and the length.
    const std::string& text() const { return m_text; }
    // The name in NFC, for equality, prefix, suffix and substring tests.
    std::string_view normalized() const;

private:
    explicit SearchName(std::string text);

    std::string m_text;
    bool m_isAscii = false;
    mutable std::optional<std::string> m_normalized;
};

} // namespace tarrowin
