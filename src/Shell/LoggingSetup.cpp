/*
 * Sets up file logging once per process: the first caller claims a flag, finds the logs folder,
 * reads the debug setting and hands both to configure(). That builds the destinations, enables
 * them in the back end and only then installs the facade's handlers, so messages arriving through
 * those handlers find the destinations in place.
 */
#include "Shell/LoggingSetup.h"

#include "Shell/BackendLogHandler.h"
#include "Components/LogBackend.h"
#include "Components/Logger.h"
#include "Components/Settings.h"
#include "Platform/DataFolder.h"
#include "Utilities/Atomic.h"

#include <QDebug>
#include <QDir>

namespace tarrowin {

namespace {

Atomic<bool>& loggingInitialized() {
    static auto* flag = new Atomic<bool>(false); // never destroyed: logging may happen during exit
    return *flag;
}

// Writes through Qt's own messages because the log files are not set up yet when this is called.
void reportFolderFailure(const QString& error) {
    qWarning().noquote() << QStringLiteral("[ERROR] unable to create log directories. ") + error;
}

} // namespace

bool LoggingSetup::initializeLogging() {
    // Whoever flips the flag does the work; a second caller returns without waiting for it.
    if (!loggingInitialized().compareAndSet(false, true)) {
        return false;
    }
    const QString folder = logsFolder();
    configure(folder, Settings().boolean(QStringLiteral("debugLogs")));
    return true;
}

QString LoggingSetup::logsFolder() {
    // An empty result tells configure() that there is nowhere to write.
    if (DataFolder::userDataFolder().isEmpty()) {
        return QString();
    }
    return QDir(DataFolder::applicationFolder()).filePath(QStringLiteral("logs"));
}

std::vector<RotatingFileDestination> LoggingSetup::configure(const QString& logsFolder, bool debugLogs) {
    std::vector<RotatingFileDestination> destinations;
    // An unknown folder is reported once per destination: twice with debug logs on, once without.
    const auto addDestination = [&destinations, &logsFolder](LogSeverity minimum, int daysKept, const QString& name) {
        if (logsFolder.isEmpty()) {
            reportFolderFailure(QStringLiteral("the user's data folder is unknown"));
            return;
        }
        RotatingFileDestination destination(minimum, daysKept, QDir(logsFolder).filePath(name));
        if (const auto error = destination.createFolder()) {
            reportFolderFailure(*error);
            return;
        }
        destinations.push_back(std::move(destination));
    };
    if (debugLogs) {
        qInfo().noquote() << QStringLiteral("Debug logs are enabled. Setting up log directory...");
        addDestination(LogSeverity::Debug, 3, QStringLiteral("full"));
    }
    addDestination(LogSeverity::Error, 14, QStringLiteral("error"));
    // Runs even when no destination could be made; the list is then empty and the handlers are
    // still installed.
    LogBackend::enable(destinations);
    LoggingSystem::bootstrap(
        [](const QString& label) { return std::make_unique<BackendLogHandler>(label, LogMetadata()); });
    return destinations;
}

} // namespace tarrowin
