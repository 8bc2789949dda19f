#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarrowin {

// Classic four-character codes: four one-byte characters packed with the first one most significant. The code
// 0 stands for no code.
class FourCharCode {
public:
    static constexpr quint32 fallback = 0x3F3F3F3F; // "????"

    // The code of a text of exactly four one-byte characters; any other text gives the fallback and prints one
    // line to standard output.
    static quint32 fromText(const QString& text);
    // The text of a code; absent for the code 0.
    static std::optional<QString> text(quint32 code);
};

} // namespace tarrowin
