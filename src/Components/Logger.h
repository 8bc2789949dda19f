#pragma once

#include "Components/LogHandler.h"

#include <functional>
#include <memory>
#include <source_location>

namespace tarrowin {

using LogHandlerFactory = std::function<std::unique_ptr<LogHandler>(const QString& label)>;

// A labelled logger of the facade. Its handler comes from the factory bootstrapped when it is made.
class Logger {
public:
    explicit Logger(QString label);

    const QString& label() const { return m_label; }
    LogHandler& handler() const { return *m_handler; }

    void log(LogLevel level, const QString& message, const LogMetadata& metadata = {},
             std::source_location location = std::source_location::current()) const;

    void trace(const QString& message, const LogMetadata& metadata = {},
               std::source_location location = std::source_location::current()) const;
    void debug(const QString& message, const LogMetadata& metadata = {},
               std::source_location location = std::source_location::current()) const;
    void info(const QString& message, const LogMetadata& metadata = {},
              std::source_location location = std::source_location::current()) const;
    void notice(const QString& message, const LogMetadata& metadata = {},
                std::source_location location = std::source_location::current()) const;
    void warning(const QString& message, const LogMetadata& metadata = {},
                 std::source_location location = std::source_location::current()) const;
    void error(const QString& message, const LogMetadata& metadata = {},
               std::source_location location = std::source_location::current()) const;
    void critical(const QString& message, const LogMetadata& metadata = {},
                  std::source_location location = std::source_location::current()) const;

    // "entered" and "exited" at trace, for tracing a function's bounds.
    void entry(std::source_location location = std::source_location::current()) const;
    void exit(std::source_location location = std::source_location::current()) const;

private:
    QString m_label;
    std::shared_ptr<LogHandler> m_handler;
};

// The facade's one-time set-up.
class LoggingSystem {
public:
    // Installs the factory for every logger made from now on. Only the first call takes effect.
    static void bootstrap(LogHandlerFactory factory);
    static bool isBootstrapped();
    static std::unique_ptr<LogHandler> makeHandler(const QString& label);

    // Lets tests bootstrap again; never called by the application.
    static void resetForTesting();
};

} // namespace tarrowin
