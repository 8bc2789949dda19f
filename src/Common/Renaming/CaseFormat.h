#pragma once

namespace tarrowin {

// A change of case: every letter lower or upper case, or each word's first letter upper case and the rest lower.
enum class CaseFormat { lower, upper, title };

} // namespace tarrowin
