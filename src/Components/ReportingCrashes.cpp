/*
 * Writes a report when a fatal signal arrives and uploads the reports of earlier runs at the next
 * start. Everything the signal handler needs, the path, the header text and the stack, is prepared
 * in static storage by installHandlers, because the handler can neither allocate nor use Qt. On
 * start the transport is configured first, then waiting reports are posted, then the handlers go
 * in. A report file is deleted only once its upload has been accepted.
 */
#include "Components/ReportingCrashes.h"

#include "BuildInfo.h"
#include "Components/LogBackend.h"
#include "Components/ReportingTransport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cerrno>
#include <cstring>
#include <optional>

namespace tarrowin {

namespace {

const QString reportSuffix = QStringLiteral(".crash");

// Filled before any signal can arrive; the handler only reads them.
char reportPath[PATH_MAX];
// Formatted at installation, since building the text allocates memory, which a signal handler must
// not do.
char reportHeader[256];
constexpr std::array<int, 5> fatalSignals{SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE};
// Each entry belongs to the signal at the same index in fatalSignals and holds a real action only
// while handlersInstalled is true.
std::array<struct sigaction, fatalSignals.size()> previousActions{};
bool handlersInstalled = false;

void writeText(int descriptor, const char* text) {
    std::size_t remaining = std::strlen(text);
    while (remaining > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped; an
        // error or a zero result abandons the rest.
        const ssize_t written = ::write(descriptor, text, remaining);
        if (written <= 0) {
            return;
        }
        text += written;
        remaining -= static_cast<std::size_t>(written);
    }
}

// Stands in for printf-style formatting, which is not async-signal-safe. Digits come out lowest
// first and are then reversed: 135 is collected as 5, 3, 1. A negative number is written as 0.
void writeNumber(int descriptor, int number) {
    char digits[16];
    int length = 0;
    unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && length < 15);
    char text[16];
    for (int index = 0; index < length; ++index) {
        text[index] = digits[length - 1 - index];
    }
    text[length] = '\0';
    writeText(descriptor, text);
}

// Only async-signal-safe calls here (backtrace is safe once it has been called before, which installing does).
void handleFatalSignal(int signalNumber) {
    // The file is created only when a signal arrives, so a run without a crash leaves none. If it
    // cannot be opened, the signal is still raised again below.
    const int descriptor = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        writeText(descriptor, reportHeader);
        writeText(descriptor, "signal: ");
        writeNumber(descriptor, signalNumber);
        writeText(descriptor, "\nbacktrace:\n");
        // A fixed array on the stack: a deeper call chain is cut to 64 frames.
        // backtrace_symbols_fd then writes straight to the descriptor, where backtrace_symbols
        // would allocate.
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, descriptor);
        ::close(descriptor);
    }
    // The handler was reset on entry: the signal now ends the process as it would have without us.
    ::raise(signalNumber);
}

// Reports hold what the process was doing: the folder is its owner's alone, as each report is.
bool makePrivateFolder(const QString& folder) {
    // cleanPath drops a trailing slash, which would make lstat below follow a link instead of
    // looking at the link itself.
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    // Only the parents are made here; the folder itself comes from mkdir, so it is private from
    // the moment it exists. That call fails harmlessly when the folder is already there, and lstat
    // then decides.
    QDir().mkpath(QFileInfo(QFile::decodeName(path)).absolutePath());
    ::mkdir(path.constData(), 0700);
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    // The mask 077 picks the group and other permissions. A folder with mode 0755 leaves 055 and
    // is tightened to 0700; one with 0700 needs no chmod.
    return (status.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

// A report is a few kilobytes; the one read at start-up must be a regular file, opened without following a link
// or waiting, and small, so nothing planted in the folder stalls or floods the start.
constexpr off_t largestReport = 1024 * 1024;

std::optional<QByteArray> readReport(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::optional<QByteArray> bytes;
    struct stat status {};
    // The check is made on the open descriptor, not the path, so the file examined is the one that
    // is read even if the name is replaced in between.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= largestReport) {
        QFile file;
        if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            // The limit holds here too, in case the file has grown since its size was checked.
            bytes = file.read(largestReport);
        }
    }
    ::close(descriptor);
    return bytes;
}

bool copyInto(char* target, std::size_t size, const QByteArray& text) {
    // Text that does not fit with its terminator is refused rather than cut, and the target stays
    // as it was. The 256-byte header buffer takes at most 255 bytes.
    if (static_cast<std::size_t>(text.size()) + 1 > size) {
        return false;
    }
    std::memcpy(target, text.constData(), static_cast<std::size_t>(text.size()));
    target[text.size()] = '\0';
    return true;
}

} // namespace

ReportingCrashes::ReportingCrashes(QString folder, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_transport(new ReportingTransport(this)) {}

ReportingCrashes::~ReportingCrashes() {
    // Handlers installed through the static function alone are left in place; only an object whose
    // own start installed them restores them.
    if (m_installed) {
        restoreHandlers();
    }
}

// The order matters: folder, path, header, unwinder and stack must all be ready before the first
// sigaction, since a signal can arrive right after it. A failure in the folder or the buffers
// returns before any handler is changed.
bool ReportingCrashes::installHandlers(const QString& folder) {
    if (!makePrivateFolder(folder)) {
        return false;
    }
    // The UTC time makes names sort oldest first, and the process id keeps apart processes that
    // start in the same millisecond.
    const QString fileName = QStringLiteral("%1-%2%3")
                                 .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")))
                                 .arg(::getpid())
                                 .arg(reportSuffix);
    const QByteArray header =
        QStringLiteral("application: %1\nversion: %2\nbuild: %3\nstarted: %4\n")
            .arg(QStringLiteral(TARROWIN_BUNDLE_IDENTIFIER), QStringLiteral(TARROWIN_VERSION),
                 QStringLiteral(TARROWIN_BUILD_NUMBER), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
            .toUtf8();
    if (!copyInto(reportPath, sizeof reportPath, QFile::encodeName(QDir(folder).filePath(fileName))) ||
        !copyInto(reportHeader, sizeof reportHeader, header)) {
        return false;
    }
    // The first call loads the unwinder, which must not happen inside a signal handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    // A stack overflow leaves no room for the handler on the normal stack, so SA_ONSTACK runs it
    // on this one. It is static because the kernel keeps using it after this function returns.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = handleFatalSignal;
    // SA_RESETHAND restores the default action on entry. The signal stays blocked while its
    // handler runs, so the one raised at the end is delivered when the handler returns.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A repeated installation passes null for the old action; saving again would overwrite the
    // original actions with our own handler.
    for (std::size_t index = 0; index < fatalSignals.size(); ++index) {
        ::sigaction(fatalSignals[index], &action, handlersInstalled ? nullptr : &previousActions[index]);
    }
    handlersInstalled = true;
    return true;
}

void ReportingCrashes::restoreHandlers() {
    if (!handlersInstalled) {
        return;
    }
    for (std::size_t index = 0; index < fatalSignals.size(); ++index) {
        ::sigaction(fatalSignals[index], &previousActions[index], nullptr);
    }
    handlersInstalled = false;
}

void ReportingCrashes::start(const ReportingConfiguration& configuration) {
    // Must come first: each post takes its URL and secret from this configuration.
    m_transport->setConfiguration(configuration);
    // Reports of earlier runs are gathered before this run can add one.
    sendPendingReports();
    // False when the folder or the buffers could not be prepared; waiting reports have been posted
    // by then regardless.
    m_installed = installHandlers(m_folder);
}

QStringList ReportingCrashes::pendingReports() const {
    return QDir(m_folder).entryList({QStringLiteral("*") + reportSuffix}, QDir::Files, QDir::Name);
}

void ReportingCrashes::sendPendingReports() {
    for (const QString& name : pendingReports()) {
        const QString path = QDir(m_folder).filePath(name);
        const std::optional<QByteArray> report = readReport(path);
        // An unreadable report stays on disk and does not hold up the ones after it.
        if (!report) {
            LOG_ERROR("crash report left unsent: not a small regular file. file={}", path);
            continue;
        }
        const QJsonObject body{{QStringLiteral("application"), QStringLiteral(TARROWIN_BUNDLE_IDENTIFIER)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("report"), QString::fromUtf8(*report)}};
        m_transport->post(QStringLiteral("crashes"), QJsonDocument(body).toJson(QJsonDocument::Compact),
                          [this, path, name](bool accepted) {
                              // Runs when the reply arrives, long after the loop has moved on, so
                              // path and name are captured by value. A refused report keeps its
                              // file and is tried again at the next start.
                              if (accepted && QFile::remove(path)) {
                                  emit reportSent(name);
                              }
                          });
    }
}

} // namespace tarrowin
