#pragma once

namespace tarrowin {

// How the rename dialog changes base names. `remove` is the dialog's delete mode (delete being a C++ keyword).
class ChangeMode {
public:
    enum class Case { replace, remove, none, regex };

    // Replace a text by a text, or with `characters` each character by the one at the same position.
    static constexpr ChangeMode replace(bool characters) { return ChangeMode(Case::replace, characters); }
    // Delete a text, or with `characters` every character listed.
    static constexpr ChangeMode remove(bool characters) { return ChangeMode(Case::remove, characters); }
    // The base name stays; prefix, suffix, case and length still apply.
    static constexpr ChangeMode none() { return ChangeMode(Case::none, false); }
    // Replace the matches of a regular expression by a template.
    static constexpr ChangeMode regex() { return ChangeMode(Case::regex, false); }

    constexpr Case kind() const { return m_case; }
    // Only replace and remove have it; false for the others.
    constexpr bool characters() const { return m_characters; }

    friend constexpr bool operator==(ChangeMode, ChangeMode) = default;

private:
    constexpr ChangeMode(Case kind, bool characters) : m_case(kind), m_characters(characters) {}
    Case m_case;
    bool m_characters;
};

} // namespace tarrowin
