/*
 * Lets a test read back what the code under test logged, by pointing the process-wide log backend
 * at files in a scratch folder and joining their contents on request.
 */
#pragma once

#include "Components/LogBackend.h"
#include "Components/RotatingFileDestination.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace tarrowin::testing {

// Writes every log line, verbose included, into a scratch folder while it lives.
class LogCapture {
public:
    LogCapture() : m_folder(TestEnvironment::makeScratchFolder(QStringLiteral("log"))) {
        RotatingFileDestination destination(LogSeverity::Verbose, 1, m_folder, true);
        destination.createFolder();
        LogBackend::enable({destination});
    }
    // Hands the backend an empty list of destinations, which affects the whole process; a copy's
    // destructor would do the same, hence no copying.
    ~LogCapture() { LogBackend::enable({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Flushes first so that lines still pending reach the files before they are read. Files are
    // joined in name order, and one that cannot be opened is left out.
    QString text() const {
        LogBackend::flush();
        QString all;
        for (const QString& name : QDir(m_folder).entryList(QDir::Files, QDir::Name)) {
            QFile file(QDir(m_folder).filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                all += QString::fromUtf8(file.readAll());
            }
        }
        return all;
    }
    bool contains(const QString& line) const { return text().contains(line); }

private:
    QString m_folder;
};

} // namespace tarrowin::testing
