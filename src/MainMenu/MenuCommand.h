#pragma once

#include "Components/StateStore.h"
#include "Shell/GlobalState.h"
#include "Utilities/Path.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarrowin {

// The menus' command at the application-wide store: each case runs the global command of the same meaning at
// that store, except `about`, which opens the About window itself.
class MenuCommand {
public:
    enum class Case { list, about, fileInfo, finderInfo, preferences };

    // A new List window with the paths; an absent list opens an empty one.
    static MenuCommand list(std::optional<std::vector<Path>> paths);
    // A new About window that closes itself after `duration` seconds, or stays open.
    static MenuCommand about(std::optional<double> duration);
    static MenuCommand fileInfo();
    static MenuCommand finderInfo();
    static MenuCommand preferences();

    Case kind() const { return m_case; }
    const std::optional<std::vector<Path>>& paths() const { return m_paths; }
    std::optional<double> duration() const { return m_duration; }

    void execute(const GlobalState& state, const std::shared_ptr<StateStore<GlobalState>>& core) const;

private:
    explicit MenuCommand(Case kind) : m_case(kind) {}

    Case m_case;
    std::optional<std::vector<Path>> m_paths;
    std::optional<double> m_duration;
};

} // namespace tarrowin
