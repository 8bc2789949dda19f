#pragma once

#include "Utilities/Path.h"

#include <concepts>
#include <vector>

namespace tarrowin {

// A window state with a selection: `selectedItems()` gives the items its user has selected, in the window's
// order. Commands that act on "the selection" test for it with `if constexpr (SelectableFileState<State>)`.
template <class State>
concept SelectableFileState = requires(const State& state) {
    { state.selectedItems() } -> std::convertible_to<std::vector<Path>>;
};

} // namespace tarrowin
