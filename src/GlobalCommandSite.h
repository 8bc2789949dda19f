#pragma once

#include "Components/StateStore.h"
#include "GlobalState.h"
#include "Utilities/Path.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarrowin {

// The global file commands the shell runs at the application-wide store.
enum class GlobalCommandKind { fileInfo, finderInfo, list, rename, move, copy, showSearch, showPreferences };

void runGlobalCommand(GlobalCommandKind kind, std::optional<std::vector<Path>> paths,
                      const std::shared_ptr<StateStore<GlobalState>>& store);

} // namespace tarrowin
