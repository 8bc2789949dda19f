/*
 * Redirects the logging system into a list in memory, so that tests can check what was logged.
 * Constructing a capture installs a handler factory; each handler appends its lines to one static
 * list, which the static query functions filter by label. A single mutex guards that list, as
 * loggers may write from several threads.
 */
#pragma once

#include "Components/Logger.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace tarrowin::testing {

// While alive, every logger made routes its lines here. A logger kept for the life of the process keeps writing
// here when it was first made while a capture was alive.
class CapturedLog {
public:
    struct Line {
        QString label;
        LogLevel level;
        QString message;
    };

    // The list outlives each capture, so lines left from an earlier one are cleared first.
    CapturedLog() {
        clear();
        LoggingSystem::resetForTesting();
        LoggingSystem::bootstrap([](const QString& label) { return std::make_unique<Handler>(label); });
    }
    ~CapturedLog() { LoggingSystem::resetForTesting(); }
    // Destroying a copy would reset logging while the original was still capturing.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    static void clear() {
        const std::lock_guard lock(mutex());
        lines().clear();
    }

    // The messages logged under a label at a level, in order.
    static QStringList messages(const QString& label, LogLevel level) {
        const std::lock_guard lock(mutex());
        QStringList result;
        for (const Line& line : lines()) {
            if (line.label == label && line.level == level) {
                result.append(line.message);
            }
        }
        return result;
    }

    // Counts lines of every level, unlike messages.
    static qsizetype count(const QString& label) {
        const std::lock_guard lock(mutex());
        return std::count_if(lines().begin(), lines().end(), [&](const Line& line) { return line.label == label; });
    }

private:
    // Refers only to the static list and to no CapturedLog object, so a handler may outlive the
    // capture that made it.
    class Handler final : public LogHandler {
    public:
        explicit Handler(QString label) : m_label(std::move(label)) {}
        void log(LogLevel level, const QString& message, const LogMetadata&, const char*, const char*, int) override {
            const std::lock_guard lock(mutex());
            lines().append({m_label, level, message});
        }
        QString metadataValue(const QString& key) const override { return m_metadata.value(key); }
        void setMetadataValue(const QString& key, const QString& value) override { m_metadata.insert(key, value); }
        LogMetadata metadata() const override { return m_metadata; }
        void setMetadata(LogMetadata metadata) override { m_metadata = std::move(metadata); }
        // Reports the lowest level and ignores changes to it, so that no threshold hides a line
        // from the test.
        LogLevel logLevel() const override { return LogLevel::Trace; }
        void setLogLevel(LogLevel) override {}

    private:
        QString m_label;
        LogMetadata m_metadata;
    };

    // Function-local statics are created on first use, whichever thread logs first.
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static QList<Line>& lines() {
        static QList<Line> instance;
        return instance;
    }
};

} // namespace tarrowin::testing
