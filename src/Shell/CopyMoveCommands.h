#pragma once

#include "Shell/GlobalCommands.h"
#include "Utilities/Path.h"

#include <utility>
#include <vector>

namespace tarrowin {

// An item and the path it would have in the chosen folder.
using PathPairs = std::vector<std::pair<Path, Path>>;

// Copies the items into a folder the user chooses; items that would land on themselves are skipped only after the
// user agreed. Reports nothing: failures are logged.
struct CopyItems {
    GlobalCommands::Paths items;

    void execute(const CommandOrigin& origin) const;
    static void doCopy(const PathPairs& pairs);
};

// Moves the items into a folder the user chooses, leaving out those already there, and reports what moved as
// ItemsMoved to the store that ran the command.
struct MoveItems {
    GlobalCommands::Paths items;

    void execute(const CommandOrigin& origin) const;
};

// The paths a command acts on: the given list, else the running state's selection (absent when it has none).
std::optional<std::vector<Path>> givenOrSelected(const GlobalCommands::Paths& given, const CommandOrigin& origin);

// Each item paired with its path inside `folder`; an item given twice is paired once.
PathPairs pairsInFolder(const std::vector<Path>& items, const Path& folder);
// Whether the item already lies in the folder under the same name.
bool landsOnItself(const std::pair<Path, Path>& pair);

} // namespace tarrowin
