#pragma once

#include <QString>

#include <vector>

namespace tarrowin {

// Text counted and cut in user-perceived characters (extended grapheme clusters), so an accent typed apart from
// its letter or a character outside the basic plane is never split.
class Graphemes {
public:
    static std::vector<QString> split(const QString& text);
    static qsizetype count(const QString& text);
    // The first `count` characters; the whole text when it is not longer.
    static QString left(const QString& text, qsizetype count);
    // The canonical composed form, so that texts that look alike compare equal.
    static QString composed(const QString& text);
};

} // namespace tarrowin
