/*
 * Passes a facade logger's messages to the log back end. Each level is first mapped to a back-end
 * severity, then the channel for that severity is looked up, and only if there is one is the text
 * formed and written. The handler's own metadata and level are plain state behind getters and
 * setters: log() consults neither, so changing them does not alter what is written.
 */
#include "Shell/BackendLogHandler.h"

#include "Components/LogBackend.h"

#include <QStringList>

namespace tarrowin {

BackendLogHandler::BackendLogHandler(QString label, LogMetadata metadata)
    : m_label(std::move(label)), m_metadata(std::move(metadata)) {}

LogSeverity BackendLogHandler::severity(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
        return LogSeverity::Verbose;
    case LogLevel::Debug:
        return LogSeverity::Debug;
    case LogLevel::Info:
    case LogLevel::Notice:
        return LogSeverity::Info;
    case LogLevel::Warning:
        return LogSeverity::Warning;
    case LogLevel::Error:
    case LogLevel::Critical:
        return LogSeverity::Error;
    }
    // Reached only by a level that no case above names; it is then reported as an error.
    return LogSeverity::Error;
}

QString BackendLogHandler::entryText(const QString& message, const LogMetadata& metadata) {
    if (metadata.isEmpty()) {
        return message;
    }
    QStringList pairs;
    for (auto entry = metadata.begin(); entry != metadata.end(); ++entry) {
        // Both arguments are filled in one pass, so a "%2" inside a key stays as it is. The
        // message "saved" with path set to /tmp becomes: saved :: ["path": /tmp]
        pairs << QStringLiteral("\"%1\": %2").arg(entry.key(), entry.value());
    }
    return message + QStringLiteral(" :: [") + pairs.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void BackendLogHandler::log(LogLevel level, const QString& message, const LogMetadata& metadata, const char* file,
                            const char* function, int line) {
    const LogSeverity target = severity(level);
    // The channel lookup is cheap; the text is only formed for a severity some destination takes.
    if (!LogBackend::channel(target)) {
        return;
    }
    LogBackend::write(target, file, line, function, entryText(message, metadata));
}

QString BackendLogHandler::metadataValue(const QString& key) const { return m_metadata.value(key); }

void BackendLogHandler::setMetadataValue(const QString& key, const QString& value) { m_metadata.insert(key, value); }

LogMetadata BackendLogHandler::metadata() const { return m_metadata; }

void BackendLogHandler::setMetadata(LogMetadata metadata) { m_metadata = std::move(metadata); }

LogLevel BackendLogHandler::logLevel() const { return m_logLevel; }

void BackendLogHandler::setLogLevel(LogLevel level) { m_logLevel = level; }

} // namespace tarrowin
