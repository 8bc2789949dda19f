#include "Utilities/ResourceForkUsage.h"

#include "Components/Logger.h"

namespace tarrowin {

void trackResourceForkUsage(const QString& event) {
    // Until the usage-analytics client is part of the build, the event is only logged.
    static const Logger log{QStringLiteral("ResourceMap")};
    log.debug(QStringLiteral("usage event. name=[%1]").arg(event));
}

} // namespace tarrowin
