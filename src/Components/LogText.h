#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarrowin {

// What a log line may carry of a message. Messages hold names and texts from outside (a file name may hold a
// newline or bytes that are not UTF-8), and none of them may write what looks like a line of its own.
class LogText {
public:
    // The longest message a line carries, in bytes before the note of what was cut.
    static constexpr std::size_t largestMessage = 8 * 1024;

    // The message with every control character, line or paragraph separator and backslash escaped ("\n", "\\",
    // "\x1b", "\u2028") and each byte that is not part of valid UTF-8 shown as "\xNN"; cut after `largest` bytes
    // with a note of how many were left out.
    static std::string escaped(std::string_view message, std::size_t largest = largestMessage);
};

} // namespace tarrowin
