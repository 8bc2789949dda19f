#pragma once

#include "Components/LogFormatting.h"
#include "Components/LogSeverity.h"
#include "Components/RotatingFileDestination.h"

#include <spdlog/spdlog.h>

#include <vector>

namespace tarrowin {

// The log back end: severity channels in front of the enabled destinations.
class LogBackend {
public:
    // Replaces the enabled destinations. With none, every channel is absent.
    static void enable(std::vector<RotatingFileDestination> destinations);

    // The channel for a severity, or nullptr when no enabled destination takes it; a log call through an
    // absent channel formats nothing.
    static spdlog::logger* channel(LogSeverity severity);

    // Hands one entry to the channel of its severity, if there is one.
    static void write(LogSeverity severity, const char* file, int line, const char* function, const QString& text);

    // Waits until every entry handed over so far is in its file.
    static void flush();

    static spdlog::level::level_enum spdlogLevel(LogSeverity severity);
};

} // namespace tarrowin

#define TARROWIN_LOG(severity, ...)                                                                                    \
    do {                                                                                                               \
        if (auto* tarrowinChannel_ = ::tarrowin::LogBackend::channel(severity)) {                                      \
            SPDLOG_LOGGER_CALL(tarrowinChannel_, ::tarrowin::LogBackend::spdlogLevel(severity), __VA_ARGS__);          \
        }                                                                                                              \
    } while (false)

#define LOG_VERBOSE(...) TARROWIN_LOG(::tarrowin::LogSeverity::Verbose, __VA_ARGS__)
#define LOG_DEBUG(...) TARROWIN_LOG(::tarrowin::LogSeverity::Debug, __VA_ARGS__)
#define LOG_INFO(...) TARROWIN_LOG(::tarrowin::LogSeverity::Info, __VA_ARGS__)
#define LOG_WARNING(...) TARROWIN_LOG(::tarrowin::LogSeverity::Warning, __VA_ARGS__)
#define LOG_ERROR(...) TARROWIN_LOG(::tarrowin::LogSeverity::Error, __VA_ARGS__)
