/*
 * Turns a launch choice into its stored text and back through one table of names, and carries the
 * choice out by running a global command on the application's store.
 */
#include "Shell/StartupAction.h"

#include "Shell/Application.h"
#include "Shell/GlobalCommands.h"

#include <array>

namespace tarrowin {

namespace {
// Indexed by the Case value, so the order must follow the enum: `find` is 2 and gives names[2].
// Changing a text makes values stored under the old one decode to nothing.
constexpr std::array<const char*, 3> names{"none", "newList", "find"};
} // namespace

QString StartupAction::rawValue() const { return QString::fromLatin1(names[static_cast<std::size_t>(m_case)]); }

std::optional<StartupAction> StartupAction::fromRawValue(const QString& text) {
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (text == QLatin1String(names[index])) {
            return StartupAction(static_cast<Case>(index));
        }
    }
    return std::nullopt;
}

void StartupAction::execute(const Application& application) const {
    switch (m_case) {
    case none:
        return;
    case newList:
        application.store()->run(GlobalCommands::list());
        return;
    case find:
        application.store()->run(GlobalCommands::showSearch());
        return;
    }
}

} // namespace tarrowin
