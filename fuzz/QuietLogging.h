#pragma once

#include "Components/Logger.h"

#include <memory>

namespace tarrowin::fuzzing {

// Log lines are expected for damaged input; writing each one would slow the fuzzer to a crawl.
inline void silenceLogging() {
    class SilentHandler final : public LogHandler {
    public:
        void log(LogLevel, const QString&, const LogMetadata&, const char*, const char*, int) override {}
        QString metadataValue(const QString&) const override { return {}; }
        void setMetadataValue(const QString&, const QString&) override {}
        LogMetadata metadata() const override { return {}; }
        void setMetadata(LogMetadata) override {}
        LogLevel logLevel() const override { return LogLevel::Critical; }
        void setLogLevel(LogLevel) override {}
    };
    LoggingSystem::bootstrap([](const QString&) { return std::make_unique<SilentHandler>(); });
}

} // namespace tarrowin::fuzzing
