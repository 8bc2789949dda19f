#include "GlobalCommandSite.h"

#include "Components/Logger.h"

namespace tarrowin {

void runGlobalCommand(GlobalCommandKind kind, std::optional<std::vector<Path>> paths,
                      const std::shared_ptr<StateStore<GlobalState>>& store) {
    (void)paths;
    (void)store;
    static const Logger log(QStringLiteral("AppDelegate"));
    log.warning(QStringLiteral("global command %1 is not available").arg(static_cast<int>(kind)));
}

} // namespace tarrowin
