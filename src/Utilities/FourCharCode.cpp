/*
 * Packs four-character texts into 32-bit codes and unpacks them again.
 */
#include "Utilities/FourCharCode.h"

#include <cstdio>

namespace tarrowin {

quint32 FourCharCode::fromText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Both counts are needed: "abcé" has four characters but five UTF-8 bytes, and "éé" has four
    // bytes but two characters.
    if (text.size() != 4 || bytes.size() != 4) {
        std::fputs(
            QStringLiteral(
                "FourCharCode: Can't initialize with '%1', only printable ASCII allowed. Setting to '\?\?\?\?'.\n")
                .arg(text)
                .toUtf8()
                .constData(),
            stdout);
        std::fflush(stdout);
        return fallback;
    }
    quint32 code = 0;
    // The first character ends up in the top byte: "ABCD" gives 0x41424344.
    for (const char byte : bytes)
        code = (code << 8) + static_cast<quint8>(byte);
    return code;
}

std::optional<QString> FourCharCode::text(quint32 code) {
    if (code == 0)
        return std::nullopt;
    QString text;
    // Bytes above 0x7F become the Latin-1 characters of that value, which fromText would not
    // accept back.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(static_cast<char16_t>((code >> shift) & 0xFF));
    return text;
}

} // namespace tarrowin
