#pragma once

#include "Components/ReportingService.h"

#include <memory>
#include <vector>

namespace tarrowin {

// The usage-analytics and crash-reporting client of the process. It stays off (tracked events go nowhere)
// unless it is started with a usable configuration; then its services start in the order given.
class Reporting {
public:
    // Starts the services when the secret and endpoint are usable, else logs why reporting is off. Only the
    // first successful start takes effect. Main thread.
    static bool start(const QString& secret, const QString& endpoint,
                      std::vector<std::shared_ptr<ReportingService>> services);

    static bool isStarted();

    // Hands the event to every started service. Any thread.
    static void trackEvent(const QString& name, const ReportingProperties& properties = {});

    // Makes the given services hear every tracked event without a configuration; for tests.
    static void installForTesting(std::vector<std::shared_ptr<ReportingService>> services);
    static void resetForTesting();
};

} // namespace tarrowin
