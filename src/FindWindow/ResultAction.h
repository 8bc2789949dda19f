#pragma once

#include <optional>

namespace tarrowin {

// Where a search's results go when the user shows them. The raw values are the tags of the result-action
// pop-up's items.
enum class ResultAction { newList = 0, addToFrontList = 1, infoWindow = 4 };

// Absent for any raw value but 0, 1 and 4.
std::optional<ResultAction> resultActionFromRawValue(int rawValue);

} // namespace tarrowin
