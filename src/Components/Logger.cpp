/*
 * Routes the messages of labelled loggers to handlers made by one process-wide factory. A logger
 * asks for its handler when it is constructed: from the factory if one is installed, otherwise a
 * fallback that prints to standard error. The bootstrap therefore has to come before the loggers
 * it is meant to serve. After that, the convenience methods all go through `Logger::log`, which
 * drops messages below the handler's level before forwarding the rest.
 */
#include "Components/Logger.h"

#include <QTextStream>

#include <mutex>

namespace tarrowin {

namespace {

// Before the bootstrap, facade messages go to standard error, as an unconfigured facade does.
class StandardErrorHandler final : public LogHandler {
public:
    explicit StandardErrorHandler(QString label) : m_label(std::move(label)) {}

    void log(LogLevel level, const QString& message, const LogMetadata& metadata, const char*, const char*,
             int) override {
        // Levels compare by their order in the enum, so the default of Info drops Trace and Debug.
        if (level < m_level) {
            return;
        }
        QTextStream err(stderr);
        err << m_label << ": " << message;
        if (!metadata.isEmpty()) {
            err << " :: ";
            for (auto it = metadata.begin(); it != metadata.end(); ++it) {
                err << it.key() << '=' << it.value() << ' ';
            }
        }
        // Ends the line and flushes the stream, so the message is out before the call returns.
        err << Qt::endl;
    }
    QString metadataValue(const QString& key) const override { return m_metadata.value(key); }
    void setMetadataValue(const QString& key, const QString& value) override { m_metadata.insert(key, value); }
    LogMetadata metadata() const override { return m_metadata; }
    void setMetadata(LogMetadata metadata) override { m_metadata = std::move(metadata); }
    LogLevel logLevel() const override { return m_level; }
    void setLogLevel(LogLevel level) override { m_level = level; }

private:
    QString m_label;
    LogMetadata m_metadata;
    LogLevel m_level = LogLevel::Info;
};

struct FacadeState {
    std::mutex mutex;
    LogHandlerFactory factory;
};

FacadeState& facade() {
    // Deliberately never destroyed, so loggers can still be created while static objects are torn
    // down at exit.
    static FacadeState* instance = new FacadeState;
    return *instance;
}

} // namespace

void LoggingSystem::bootstrap(LogHandlerFactory factory) {
    auto& state = facade();
    const std::lock_guard lock(state.mutex);
    // The first factory stays; a later call is ignored without an error.
    if (!state.factory) {
        state.factory = std::move(factory);
    }
}

bool LoggingSystem::isBootstrapped() {
    auto& state = facade();
    const std::lock_guard lock(state.mutex);
    return bool(state.factory);
}

std::unique_ptr<LogHandler> LoggingSystem::makeHandler(const QString& label) {
    // The factory is copied under the lock but called outside it, so it may itself create a logger
    // or query this class without locking the mutex twice.
    LogHandlerFactory factory;
    {
        auto& state = facade();
        const std::lock_guard lock(state.mutex);
        factory = state.factory;
    }
    if (factory) {
        return factory(label);
    }
    return std::make_unique<StandardErrorHandler>(label);
}

// Affects only handlers made afterwards: they use the standard error fallback until a new
// bootstrap, which is accepted again because the factory is empty.
void LoggingSystem::resetForTesting() {
    auto& state = facade();
    const std::lock_guard lock(state.mutex);
    state.factory = nullptr;
}

// The handler is chosen here, so installing a factory later does not redirect this logger.
Logger::Logger(QString label) : m_label(std::move(label)), m_handler(LoggingSystem::makeHandler(m_label)) {}

void Logger::log(LogLevel level, const QString& message, const LogMetadata& metadata,
                 std::source_location location) const {
    // The level is read from the handler at each call, so a change made there takes effect with
    // the next message.
    if (level < m_handler->logLevel()) {
        return;
    }
    m_handler->log(level, message, metadata, location.file_name(), location.function_name(), int(location.line()));
}

// This and the other level methods pass `location` on explicitly, so the entry names the place it
// was given rather than this wrapper.
void Logger::trace(const QString& message, const LogMetadata& metadata, std::source_location location) const {
    log(LogLevel::Trace, message, metadata, location);
}
void Logger::debug(const QString& message, const LogMetadata& metadata, std::source_location location) const {
    log(LogLevel::Debug, message, metadata, location);
}
void Logger::info(const QString& message, const LogMetadata& metadata, std::source_location location) const {
    log(LogLevel::Info, message, metadata, location);
}
void Logger::notice(const QString& message, const LogMetadata& metadata, std::source_location location) const {
    log(LogLevel::Notice, message, metadata, location);
}
void Logger::warning(const QString& message, const LogMetadata& metadata, std::source_location location) const {
    log(LogLevel::Warning, message, metadata, location);
}
void Logger::error(const QString& message, const LogMetadata& metadata, std::source_location location) const {
    log(LogLevel::Error, message, metadata, location);
}
void Logger::critical(const QString& message, const LogMetadata& metadata, std::source_location location) const {
    log(LogLevel::Critical, message, metadata, location);
}
// The text is fixed; the function entered is known only from `location`, which the handler
// receives as file, function and line.
void Logger::entry(std::source_location location) const {
    log(LogLevel::Trace, QStringLiteral("entered"), {}, location);
}
void Logger::exit(std::source_location location) const { log(LogLevel::Trace, QStringLiteral("exited"), {}, location); }

} // namespace tarrowin
