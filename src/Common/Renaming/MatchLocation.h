#pragma once

namespace tarrowin {

// Where a literal pattern must match in a base name.
enum class MatchLocation { beginning, end, everywhere };

} // namespace tarrowin
