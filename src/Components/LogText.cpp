/*
 * Turns a message into text that stays on one log line, by walking it one UTF-8 character at a
 * time and copying or escaping each. The size limit applies to the escaped output, while the
 * closing note counts input bytes.
 */
#include "Components/LogText.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace tarrowin {

namespace {

// The prefix ("\x" or "\u") and the value in `digits` hexadecimal digits.
void appendHex(std::string& text, const char* prefix, unsigned value, int digits) {
    static constexpr char hex[] = "0123456789abcdef";
    text += prefix;
    // Highest digit first: 0x1b in 2 digits takes shift 4 for `1`, then shift 0 for `b`.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        text += hex[(value >> shift) & 0xf];
    }
}

} // namespace

std::string LogText::escaped(std::string_view message, std::size_t largest) {
    std::string text;
    text.reserve(std::min(message.size(), largest) + 16);
    const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(message.size(), INT32_MAX));
    int32_t at = 0;
    while (at < length) {
        // Checked between characters, so an escape is never split and the text may pass `largest`
        // by one character's output.
        if (text.size() >= largest) {
            text += " [" + std::to_string(message.size() - static_cast<std::size_t>(at)) + " more bytes left out]";
            break;
        }
        const int32_t start = at;
        UChar32 character = 0;
        U8_NEXT(bytes, at, length, character);
        if (character < 0) {
            // One bad sequence can cover several bytes; each from `start` up to `at` gets its own
            // escape.
            for (int32_t index = start; index < at; ++index) {
                appendHex(text, "\\x", bytes[index], 2);
            }
        } else if (character == '\n') {
            text += "\\n";
        } else if (character == '\r') {
            text += "\\r";
        } else if (character == '\t') {
            text += "\\t";
        } else if (character == '\\') {
            // Doubled so that a backslash and `n` in the message differ from an escaped newline.
            text += "\\\\";
        } else if (character < 0x20 || character == 0x7f) {
            appendHex(text, "\\x", static_cast<unsigned>(character), 2);
        } else if ((character >= 0x80 && character < 0xa0) || character == 0x2028 || character == 0x2029) {
            appendHex(text, "\\u", static_cast<unsigned>(character), 4);
        } else {
            text.append(message.data() + start, static_cast<std::size_t>(at - start));
        }
    }
    return text;
}

} // namespace tarrowin
