#pragma once

#include <QString>

#include <optional>

namespace tarrowin {

// A name taken apart at its extension: the text after the last ".", unless that "." is the name's first
// character ('.profile' has none). A name ending in "." has an empty extension ('notes.' gives '').
struct NameParts {
    // The name without "." and the extension; the whole name when there is no extension.
    QString base;
    std::optional<QString> extension;

    static NameParts of(const QString& name);
    // The base, then "." and the extension when there is one.
    QString joined() const;
};

} // namespace tarrowin
