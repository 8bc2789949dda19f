/*
 * Cuts a name at its last "." and joins it again: "a.tar.gz" gives "a.tar" and "gz", and back.
 */
#include "Common/Renaming/NameParts.h"

namespace tarrowin {

NameParts NameParts::of(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return {name, std::nullopt};
    }
    return {name.left(dot), name.mid(dot + 1)};
}

QString NameParts::joined() const { return extension ? base + QLatin1Char('.') + *extension : base; }

} // namespace tarrowin
