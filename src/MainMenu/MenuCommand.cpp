/*
 * Turns a menu choice into a value that is built first and carried out later. The named
 * constructors fix the case and fill in the payload it uses, if it has one; execute() then
 * switches on the case and either runs a global command at the store it is given or opens the
 * About window.
 */
#include "MainMenu/MenuCommand.h"

#include "AboutWindow/AboutTarrowinWindow.h"
#include "Components/MainThread.h"
#include "Shell/GlobalCommands.h"

namespace tarrowin {

MenuCommand MenuCommand::list(std::optional<std::vector<Path>> paths) {
    MenuCommand command(Case::list);
    command.m_paths = std::move(paths);
    return command;
}

MenuCommand MenuCommand::about(std::optional<double> duration) {
    MenuCommand command(Case::about);
    command.m_duration = duration;
    return command;
}

MenuCommand MenuCommand::fileInfo() { return MenuCommand(Case::fileInfo); }

MenuCommand MenuCommand::finderInfo() { return MenuCommand(Case::finderInfo); }

MenuCommand MenuCommand::preferences() { return MenuCommand(Case::preferences); }

void MenuCommand::execute(const GlobalState& state, const std::shared_ptr<StateStore<GlobalState>>& core) const {
    (void)state;
    switch (m_case) {
    case Case::list:
        core->run(GlobalCommands::list(m_paths));
        return;
    case Case::fileInfo:
        core->run(GlobalCommands::fileInfo());
        return;
    case Case::finderInfo:
        core->run(GlobalCommands::finderInfo());
        return;
    case Case::preferences:
        core->run(GlobalCommands::showPreferences());
        return;
    case Case::about: {
        // The lambda holds a copy of the duration instead of `this`, since a posted call may run
        // after this command is gone.
        const auto duration = m_duration;
        const auto open = [duration] {
            auto* about = new AboutTarrowinWindow();
            about->setDuration(duration);
            about->showWindow();
        };
        // Widgets have to be created on the GUI thread, so a call from any other thread queues the
        // opening and returns without waiting for the window.
        if (MainThread::isCurrent()) {
            open();
        } else {
            MainThread::post(open);
        }
        return;
    }
    }
}

} // namespace tarrowin
