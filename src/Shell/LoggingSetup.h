#pragma once

#include "Components/RotatingFileDestination.h"

#include <QString>

#include <vector>

namespace tarrowin {

// Connects the logging facade and the back end's log files, once per process.
class LoggingSetup {
public:
    // Sets up the destinations under the logs folder of the application's data folder and bootstraps the facade
    // with handlers into the back end. Only the first call in the process does it; the others return at once,
    // without waiting for the first to finish. Gives whether this call did the set-up.
    static bool initializeLogging();

    // The data folder's "logs".
    static QString logsFolder();

    // The work of the first call: the full log ("full", debug and above, 3 days) when debug logs are on, and the
    // error log ("error", errors, 14 days). Each destination stands on its own: one whose folder cannot be made is
    // reported on the console and left out, and the other is still enabled. Gives the destinations enabled.
    static std::vector<RotatingFileDestination> configure(const QString& logsFolder, bool debugLogs);
};

} // namespace tarrowin
