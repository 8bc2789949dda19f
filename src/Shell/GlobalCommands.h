#pragma once

#include "Components/Event.h"
#include "Components/StateStore.h"
#include "Shell/SelectableFileState.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace tarrowin {

class Path;

// What a command knows of the store that runs it, without its type.
struct CommandOrigin {
    // The running state's selection, read only when a case needs it; absent when the state has none.
    std::function<std::optional<std::vector<Path>>()> selection;
    // Sends a follow-up event (ItemsMoved, ItemsTrashed) to the store that ran the command.
    std::function<void(EventPtr)> reply;
    // The running state's text form, for the log.
    QString stateDescription;
};

// The file actions every window shares, run at a window's store (for its selection) or at the application-wide
// store. An absent path list stands for the running store's selection; an empty list is a list like any other.
class GlobalCommands {
public:
    enum class Case {
        FileInfo,
        FinderInfo,
        Open,
        List,
        Copy,
        Move,
        Rename,
        Reveal,
        Trash,
        ShowSearch,
        ShowPreferences
    };

    using Paths = std::optional<std::vector<Path>>;

    static GlobalCommands fileInfo(Paths paths = std::nullopt);
    static GlobalCommands finderInfo(Paths paths = std::nullopt);
    // `application` names the program to open the items with; absent means each item's default application.
    static GlobalCommands open(Paths paths = std::nullopt, std::optional<QString> application = std::nullopt);
    static GlobalCommands list(Paths paths = std::nullopt);
    static GlobalCommands copy(Paths paths = std::nullopt);
    static GlobalCommands move(Paths paths = std::nullopt);
    // `parent` is the window the rename sheets run on; without one the rename dialog stands alone.
    static GlobalCommands rename(std::vector<Path> paths, QWidget* parent);
    static GlobalCommands reveal(Paths paths = std::nullopt);
    static GlobalCommands trash(Paths paths = std::nullopt);
    static GlobalCommands showSearch();
    static GlobalCommands showPreferences();

    GlobalCommands(const GlobalCommands&);
    GlobalCommands(GlobalCommands&&) noexcept;
    GlobalCommands& operator=(const GlobalCommands&);
    GlobalCommands& operator=(GlobalCommands&&) noexcept;
    ~GlobalCommands();

    Case kind() const { return m_case; }
    const Paths& paths() const;
    const std::optional<QString>& application() const { return m_application; }
    QWidget* parent() const { return m_parent.data(); }

    template <class State> void execute(const State& state, const std::shared_ptr<StateStore<State>>& core) const {
        perform(originOf(state, core));
    }

    template <class State>
    static CommandOrigin originOf(const State& state, const std::shared_ptr<StateStore<State>>& core) {
        CommandOrigin origin;
        if constexpr (SelectableFileState<State>) {
            origin.selection = [state]() -> std::optional<std::vector<Path>> {
                return std::vector<Path>(state.selectedItems());
            };
        } else {
            origin.selection = [] { return std::optional<std::vector<Path>>(); };
        }
        origin.reply = [core](EventPtr event) { core->send(std::move(event)); };
        origin.stateDescription = describe(state);
        return origin;
    }

    // Carries the command out for a store known only through `origin`.
    void perform(const CommandOrigin& origin) const;

    // A path list as the log shows it: each path's text, separated by a comma and a space, in square brackets;
    // past the first ten paths only how many more there are, so a line stays short however many paths come.
    static QString describe(const std::vector<Path>& paths);
    // The script that opens the file manager's information window for the item.
    static QString finderInfoScript(const Path& path);

private:
    explicit GlobalCommands(Case kind);
    static GlobalCommands carrying(Case kind, Paths paths);

    template <class State> static QString describe(const State& state) {
        if constexpr (requires {
                          { state.description() } -> std::convertible_to<QString>;
                      }) {
            return QString(state.description());
        } else {
            return demangled(typeid(State).name());
        }
    }
    static QString demangled(const char* name);

    Case m_case;
    std::unique_ptr<Paths> m_paths;
    std::optional<QString> m_application;
    QPointer<QWidget> m_parent;
};

} // namespace tarrowin
