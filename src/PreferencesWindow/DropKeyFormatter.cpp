/*
 * Builds a binding's display text in two steps: modifier glyphs picked through a fixed table, then
 * the characters cut at grapheme boundaries and joined.
 */
#include "PreferencesWindow/DropKeyFormatter.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>
#include <utility>

namespace tarrowin {

std::optional<QString> DropKeyFormatter::string(const std::optional<DropKeys>& objectValue) {
    if (!objectValue) {
        return std::nullopt;
    }
    // The order of this table, not that of the modifier set, decides the order of the glyphs.
    static const std::array<std::pair<ModifierKeys, char16_t>, 4> glyphs{{
        {ModifierKeys::option, u'\u2325'},
        {ModifierKeys::control, u'\u2303'},
        {ModifierKeys::command, u'\u2318'},
        {ModifierKeys::shift, u'\u21e7'},
    }};
    QString text(QLatin1String(""));
    if (const auto& modifiers = objectValue->modifiers) {
        for (const auto& [member, glyph] : glyphs) {
            if (modifiers->contains(member)) {
                text += QChar(glyph);
            }
        }
    }
    if (const auto& characters = objectValue->characters) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        QStringList parts;
        bool spaceNamed = false;
        // One part per character as the user sees it, so a letter with its accent stays whole.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *characters);
        // toNextBoundary gives -1 once the text is used up, which ends the loop; empty characters
        // therefore add no part.
        for (qsizetype start = 0, end = finder.toNextBoundary(); end > start;
             start = end, end = finder.toNextBoundary()) {
            const QString character = characters->mid(start, end - start);
            // Later spaces stay as they are: option with "a" and two spaces gives "⌥ a+space+ ".
            if (character == QStringLiteral(" ") && !spaceNamed) {
                spaceNamed = true;
                parts.append(QStringLiteral("space"));
            } else {
                parts.append(character);
            }
        }
        text += parts.join(QLatin1Char('+'));
    }
    return text;
}

} // namespace tarrowin
