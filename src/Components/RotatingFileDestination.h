#pragma once

#include "Components/LogSeverity.h"

#include <QString>
#include <memory>
#include <optional>

namespace spdlog::sinks {
class sink;
}

namespace tarrowin {

// A log-file destination in one folder: a new file each day, moved aside in pieces when it grows large, files
// older than the days kept removed when the destination is made and when the day changes (LogFileSink).
class RotatingFileDestination {
public:
    RotatingFileDestination(LogSeverity minimumSeverity, int daysKept, QString folder, bool synchronous = false);

    LogSeverity minimumSeverity() const { return m_minimumSeverity; }
    int daysKept() const { return m_daysKept; }
    const QString& folder() const { return m_folder; }
    bool synchronous() const { return m_synchronous; }

    // Creates the folder with every missing folder above it. Gives the error text on failure.
    std::optional<QString> createFolder() const;

    // Removes the files of the folder last written more than the days kept ago.
    void removeExpiredFiles() const;

    // The file sink writing into the folder; made on first use, once the folder exists, and shared by copies.
    std::shared_ptr<spdlog::sinks::sink> sink() const;

private:
    static void removeExpiredFiles(const QString& folder, int daysKept);

    LogSeverity m_minimumSeverity;
    int m_daysKept;
    QString m_folder;
    bool m_synchronous;
    std::shared_ptr<std::shared_ptr<spdlog::sinks::sink>> m_sink;
};

} // namespace tarrowin
