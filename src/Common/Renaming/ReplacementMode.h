#pragma once

namespace tarrowin {

// Which matches of a pattern a replacement changes.
enum class ReplacementMode { first, last, all };

} // namespace tarrowin
