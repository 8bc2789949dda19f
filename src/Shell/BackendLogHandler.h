#pragma once

#include "Components/LogHandler.h"
#include "Components/LogSeverity.h"

namespace tarrowin {

// Carries the messages of one facade logger into the log back end, so facade loggers and the back end's
// channels end in the same files. The label and the handler's own metadata are kept but never written.
class BackendLogHandler final : public LogHandler {
public:
    BackendLogHandler(QString label, LogMetadata metadata);

    const QString& label() const { return m_label; }

    void log(LogLevel level, const QString& message, const LogMetadata& metadata, const char* file,
             const char* function, int line) override;

    QString metadataValue(const QString& key) const override;
    void setMetadataValue(const QString& key, const QString& value) override;
    LogMetadata metadata() const override;
    void setMetadata(LogMetadata metadata) override;
    LogLevel logLevel() const override;
    void setLogLevel(LogLevel level) override;

    static LogSeverity severity(LogLevel level);
    // The message, then " :: " and the metadata's text form when the call brought any.
    static QString entryText(const QString& message, const LogMetadata& metadata);

private:
    QString m_label;
    LogMetadata m_metadata;
    // Trace, so the back end's destinations alone decide what is written.
    LogLevel m_logLevel = LogLevel::Trace;
};

} // namespace tarrowin
