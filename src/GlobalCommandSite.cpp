/*
 * Maps a command kind to the matching global command and runs it on the given store. The paths are
 * handed on to the commands that work on files, while the search and preferences commands ignore
 * them.
 */
#include "GlobalCommandSite.h"

#include "GlobalCommands.h"

namespace tarrowin {

void runGlobalCommand(GlobalCommandKind kind, std::optional<std::vector<Path>> paths,
                      const std::shared_ptr<StateStore<GlobalState>>& store) {
    // Each case returns, so one call runs one command. Without a default case, compiler warnings
    // can point out a kind added to the enum but not handled here.
    switch (kind) {
    case GlobalCommandKind::fileInfo:
        store->run(GlobalCommands::fileInfo(std::move(paths)));
        return;
    case GlobalCommandKind::finderInfo:
        store->run(GlobalCommands::finderInfo(std::move(paths)));
        return;
    case GlobalCommandKind::list:
        store->run(GlobalCommands::list(std::move(paths)));
        return;
    // Rename takes a plain list, so absent paths become an empty one; the other file commands are
    // handed the optional itself and can tell the two apart.
    case GlobalCommandKind::rename:
        // A drop launch renames without a parent window: the rename dialog stands alone.
        store->run(GlobalCommands::rename(paths.value_or(std::vector<Path>()), nullptr));
        return;
    case GlobalCommandKind::move:
        store->run(GlobalCommands::move(std::move(paths)));
        return;
    case GlobalCommandKind::copy:
        store->run(GlobalCommands::copy(std::move(paths)));
        return;
    case GlobalCommandKind::showSearch:
        store->run(GlobalCommands::showSearch());
        return;
    case GlobalCommandKind::showPreferences:
        store->run(GlobalCommands::showPreferences());
        return;
    }
}

} // namespace tarrowin
