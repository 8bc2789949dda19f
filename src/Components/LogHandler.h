#pragma once

#include <QMap>
#include <QString>

namespace tarrowin {

// Levels of the logging facade, lowest first.
enum class LogLevel { Trace, Debug, Info, Notice, Warning, Error, Critical };

using LogMetadata = QMap<QString, QString>;

// Where a facade logger's messages go; the application installs the factory that makes one per logger.
class LogHandler {
public:
    virtual ~LogHandler() = default;

    virtual void log(LogLevel level, const QString& message, const LogMetadata& metadata, const char* file,
                     const char* function, int line) = 0;

    virtual QString metadataValue(const QString& key) const = 0;
    virtual void setMetadataValue(const QString& key, const QString& value) = 0;
    virtual LogMetadata metadata() const = 0;
    virtual void setMetadata(LogMetadata metadata) = 0;
    virtual LogLevel logLevel() const = 0;
    virtual void setLogLevel(LogLevel level) = 0;
};

} // namespace tarrowin
