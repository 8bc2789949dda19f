#pragma once

#include "Shell/DropKeys.h"

#include <QString>

#include <optional>

namespace tarrowin {

// Shows a binding of the Drop Keys pane as text: the modifier glyphs in the order ⌥⌃⌘⇧, a space, then the
// characters joined by "+" with the first space shown as "space" ("⌥⌘ K", "A+space+B"). Display only.
class DropKeyFormatter {
public:
    // No text for a value that is no binding; a binding with neither part gives empty text.
    static std::optional<QString> string(const std::optional<DropKeys>& objectValue);
};

} // namespace tarrowin
