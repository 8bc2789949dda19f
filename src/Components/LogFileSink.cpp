/*
 * Writes log messages to one file per local day, straight through a POSIX descriptor. A message is
 * first counted against its call site, then escaped, then formatted and written; the file is
 * opened on demand by `openFor`, which each line passes through. The descriptor, the written size
 * and the day number describe the same open file and change together. The base sink's mutex guards
 * this state while a message is handled, so the private methods take no lock of their own.
 */
#include "Components/LogFileSink.h"

#include "Components/LogText.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

LogFileSink::LogFileSink(QString folder, std::function<void()> newDay, Limits limits)
    : m_folder(std::move(folder)), m_newDay(std::move(newDay)), m_limits(limits) {}

LogFileSink::~LogFileSink() { closeFile(); }

bool LogFileSink::admitted(const spdlog::details::log_msg& message) {
    // Only warnings and errors come once per item; the lines a debugging session asks for are all kept.
    if (message.level < spdlog::level::warn || message.source.empty()) {
        return true;
    }
    // The key compares the file name's pointer, not its text. A new site starts with a window at
    // the epoch, so its first message opens a fresh one.
    Site& site = m_sites[{message.source.filename, message.source.line}];
    if (message.time - site.windowStart >= m_limits.siteWindow) {
        if (site.leftOut > 0) {
            // The note borrows the level, time and source of the message that opens the new
            // window, so it comes just before that message. It is written directly and does not
            // count against the limit.
            spdlog::details::log_msg note = message;
            const std::string text = std::to_string(site.leftOut) + " more messages from this place were left out";
            note.payload = text;
            writeLine(note);
        }
        site = Site{message.time, 0, 0};
    }
    // With a limit of 50, the 51st message in a window makes `lines` 51 and is the first left out.
    if (++site.lines > m_limits.linesPerSite) {
        ++site.leftOut;
        return false;
    }
    return true;
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& message) {
    if (!admitted(message)) {
        return;
    }
    // The payload is only a view, so `text` must live until the line is written.
    spdlog::details::log_msg escaped = message;
    const std::string text = LogText::escaped(std::string_view(message.payload.data(), message.payload.size()));
    escaped.payload = text;
    writeLine(escaped);
}

void LogFileSink::writeLine(const spdlog::details::log_msg& message) {
    // The day comes from the message's own time, so an entry queued before midnight still belongs
    // to its day.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(message.time);
    std::tm day{};
    ::localtime_r(&seconds, &day);
    if (!openFor(day)) {
        return;
    }
    spdlog::memory_buf_t line;
    formatter_->format(message, line);
    // An empty file takes a line of any length; without that test, a line above the limit would
    // rotate the pieces for nothing.
    if (m_written > 0 && m_written + static_cast<std::int64_t>(line.size()) > m_limits.largestFile) {
        rotate();
        if (!openFor(day)) {
            return;
        }
    }
    // A write may take only part of the line, or be interrupted by a signal before taking any.
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t put = ::write(m_descriptor, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        done += static_cast<std::size_t>(put);
    }
    m_written += static_cast<std::int64_t>(done);
}

QString LogFileSink::pathOf(int piece) const {
    const QString name = piece == 0 ? QStringLiteral("tarrowin_%1.log").arg(m_date)
                                    : QStringLiteral("tarrowin_%1.%2.log").arg(m_date).arg(piece);
    return QDir(m_folder).filePath(name);
}

bool LogFileSink::openFor(const std::tm& day) {
    // The day of the year stays below 1000, so year and day never overlap: 1 February 2024 gives
    // 2024 * 1000 + 31 = 2024031.
    const int dayNumber = (day.tm_year + 1900) * 1000 + day.tm_yday;
    if (m_descriptor >= 0 && dayNumber == m_day) {
        return true;
    }
    if (dayNumber != m_day) {
        closeFile();
        // The first file of a sink is no change of day, hence the -1 test. The callback runs with
        // the sink's mutex held, so it must not log synchronously to this sink.
        if (m_newDay && m_day != -1) {
            m_newDay();
        }
        m_day = dayNumber;
        char date[16];
        std::strftime(date, sizeof date, "%Y-%m-%d", &day);
        m_date = QString::fromLatin1(date);
    }
    // A FIFO, a device or a link in the file's place is never opened in a way that could wait, nor written.
    const QByteArray path = QFile::encodeName(pathOf(0));
    const int descriptor =
        ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        m_descriptor = descriptor;
        // Appending to a file from an earlier run counts what it already holds towards the size
        // limit.
        m_written = status.st_size;
        return true;
    }
    // A descriptor that opened but failed the check is reported as EINVAL, since `open` itself set
    // no error.
    const int error = descriptor < 0 ? errno : EINVAL;
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    // Every later line tries to open the file again, so the refusal is reported once per sink.
    if (!m_refusedReported) {
        m_refusedReported = true;
        qWarning().noquote() << QStringLiteral("[ERROR] log file is not a regular file that can be written; nothing "
                                               "is logged to it. file=%1 error=%2")
                                    .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error)));
    }
    return false;
}

void LogFileSink::rotate() {
    closeFile();
    // The oldest piece goes; the others move one place up, the current file becoming the first.
    QFile::remove(pathOf(m_limits.piecesPerDay - 1));
    // Going from the highest number down keeps a rename from overwriting a piece not yet moved.
    // With 4 pieces, 3 is removed, then 2 becomes 3, 1 becomes 2 and 0 becomes 1.
    for (int piece = m_limits.piecesPerDay - 2; piece >= 0; --piece) {
        ::rename(QFile::encodeName(pathOf(piece)).constData(), QFile::encodeName(pathOf(piece + 1)).constData());
    }
}

void LogFileSink::closeFile() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    m_written = 0;
}

// Lines are written straight to the file, without a buffer of our own to empty.
void LogFileSink::flush_() {}

} // namespace tarrowin
