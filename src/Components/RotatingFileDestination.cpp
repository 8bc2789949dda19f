/*
 * Looks after one folder of log files: makes the folder, clears out old files and builds the
 * spdlog sink that writes there. createFolder has to succeed before the first sink call, which
 * removes expired files, builds the LogFileSink and keeps it for later calls. The sink also gets a
 * callback that repeats the removal with the same folder and age limit.
 */
#include "Components/RotatingFileDestination.h"

#include "Components/LogBackend.h"
#include "Components/LogFileSink.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <spdlog/pattern_formatter.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tarrowin {

// The outer pointer is made here around an empty inner one, so copies taken before the first sink
// call still share the sink made later.
RotatingFileDestination::RotatingFileDestination(LogSeverity minimumSeverity, int daysKept, QString folder,
                                                 bool synchronous)
    : m_minimumSeverity(minimumSeverity),
      m_daysKept(daysKept),
      m_folder(std::move(folder)),
      m_synchronous(synchronous),
      m_sink(std::make_shared<std::shared_ptr<spdlog::sinks::sink>>()) {}

std::optional<QString> RotatingFileDestination::createFolder() const {
    if (m_folder.isEmpty()) {
        return QStringLiteral("no folder given");
    }
    // Made one level at a time so the error names the level that failed and why.
    const QString absolute = QDir::cleanPath(QDir(m_folder).absolutePath());
    QString built;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        built += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(built);
        struct stat status {};
        // stat follows links, so a link to a folder passes as a folder.
        if (::stat(native.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) {
                return QStringLiteral("%1 is not a folder").arg(built);
            }
            continue;
        }
        // EEXIST counts as success because another process may make the level after the stat
        // above. Only levels made here get 0700; existing ones keep their mode.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            return QStringLiteral("cannot create %1: %2").arg(built, QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    return std::nullopt;
}

void RotatingFileDestination::removeExpiredFiles() const { removeExpiredFiles(m_folder, m_daysKept); }

void RotatingFileDestination::removeExpiredFiles(const QString& folder, int daysKept) {
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-daysKept);
    // Takes every file directly in the folder, whatever its name, but does not enter subfolders.
    // With 7 days kept, a file last written 8 days ago goes.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (file.lastModified() < oldest) {
            QFile::remove(file.absoluteFilePath());
        }
    }
}

std::shared_ptr<spdlog::sinks::sink> RotatingFileDestination::sink() const {
    if (!*m_sink) {
        removeExpiredFiles();
        // The callback holds its own copies of folder and days, so it stays valid after this
        // destination is destroyed.
        auto sink = std::make_shared<LogFileSink>(
            m_folder, [folder = m_folder, days = m_daysKept] { removeExpiredFiles(folder, days); });
        sink->set_level(LogBackend::spdlogLevel(m_minimumSeverity));
        // A readable line: time, severity, thread, call site, then the message.
        sink->set_formatter(
            std::make_unique<spdlog::pattern_formatter>("%Y-%m-%d %H:%M:%S.%e %-7l [%t] %s:%# %! - %v"));
        *m_sink = std::move(sink);
    }
    return *m_sink;
}

} // namespace tarrowin
