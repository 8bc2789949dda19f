#include "Platform/FileManagerBus.h"

#include "Platform/FileUrl.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarrowin {

namespace {

constexpr int callTimeoutMilliseconds = 10000;
constexpr int quitTimeoutMilliseconds = 5000;

QString objectPath() { return QStringLiteral("/org/freedesktop/FileManager1"); }

std::optional<QString> notConnected() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        return std::nullopt;
    }
    return QStringLiteral("no session bus: %1").arg(bus.lastError().message());
}

std::optional<QString> callWithUris(const QString& method, const QList<QByteArray>& paths) {
    if (auto error = notConnected()) {
        return error;
    }
    QStringList uris;
    for (const QByteArray& path : paths) {
        // The file manager would decode the URL's "%00" and stop at it, showing another item than this one.
        if (FileUrl::fromBytesExactly(path).holdsNul()) {
            return QStringLiteral("refusing a path holding a NUL byte: %1").arg(QString::fromLocal8Bit(path));
        }
        uris.append(FileManagerBus::fileUri(path));
    }
    QDBusMessage message = QDBusMessage::createMethodCall(FileManagerBus::serviceName(), objectPath(),
                                                          FileManagerBus::serviceName(), method);
    message << uris << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return QStringLiteral("%1: %2").arg(reply.errorName(), reply.errorMessage());
    }
    return std::nullopt;
}

// The owner of the name as the bus tells it, checked before anything is signalled.
struct Owner {
    quint32 pid = 0;
    std::optional<QString> error;
};

Owner ownerOfService(QDBusConnectionInterface* bus) {
    const QDBusReply<uint> pid = bus->servicePid(FileManagerBus::serviceName());
    const QDBusReply<uint> uid = bus->serviceUid(FileManagerBus::serviceName());
    if (!pid.isValid() || !uid.isValid()) {
        return {0, QStringLiteral("cannot tell which process owns %1: %2")
                       .arg(FileManagerBus::serviceName(), (pid.isValid() ? uid.error() : pid.error()).message())};
    }
    return {pid.value(), FileManagerBus::refusalToSignal(pid.value(), uid.value())};
}

// A descriptor of the process itself: once it is open, the id cannot come to name another process.
class ProcessHandle {
public:
    explicit ProcessHandle(pid_t pid) : m_descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~ProcessHandle() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    bool terminate() const { return ::syscall(SYS_pidfd_send_signal, m_descriptor, SIGTERM, nullptr, 0) == 0; }
    // Whether the process ended within the time: its descriptor becomes readable then.
    bool waitForEnd(int milliseconds) const {
        pollfd ended{m_descriptor, POLLIN, 0};
        int result = 0;
        do {
            result = ::poll(&ended, 1, milliseconds);
        } while (result < 0 && errno == EINTR);
        return result > 0;
    }

private:
    int m_descriptor;
};

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

std::optional<QString> FileManagerBus::refusalToSignal(quint32 pid, quint32 uid) {
    if (pid <= 1 || pid > quint32(INT_MAX) || pid == quint32(::getpid()) || uid != quint32(::getuid())) {
        return QStringLiteral("refusing to end process %1 owning %2 (user %3)").arg(pid).arg(serviceName()).arg(uid);
    }
    return std::nullopt;
}

QString FileManagerBus::serviceName() { return QStringLiteral("org.freedesktop.FileManager1"); }

QString FileManagerBus::fileUri(const QByteArray& path) { return FileUrl::fromBytesExactly(path).toString(); }

std::optional<QString> FileManagerBus::showItems(const QList<QByteArray>& paths) {
    return callWithUris(QStringLiteral("ShowItems"), paths);
}

std::optional<QString> FileManagerBus::showItemProperties(const QList<QByteArray>& paths) {
    return callWithUris(QStringLiteral("ShowItemProperties"), paths);
}

std::optional<QString> FileManagerBus::quit() {
    if (auto error = notConnected()) {
        return error;
    }
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus->isServiceRegistered(serviceName()).value()) {
        return std::nullopt;
    }
    // The name may be owned by any program of the session: only ever signal one of the user's own processes.
    const Owner owner = ownerOfService(bus);
    if (owner.error) {
        return owner.error;
    }
    const ProcessHandle process(pid_t(owner.pid));
    if (!process.isOpen()) {
        return QStringLiteral("cannot reach process %1: %2").arg(owner.pid).arg(systemError());
    }
    // The process may have ended and its id gone to another between the answer and the handle: the handle is
    // taken as the owner's only when the bus still names that id once it is open.
    const Owner again = ownerOfService(bus);
    if (again.error || again.pid != owner.pid) {
        return QStringLiteral("the owner of %1 changed while it was being ended").arg(serviceName());
    }
    if (!process.terminate()) {
        return QStringLiteral("cannot end process %1: %2").arg(owner.pid).arg(systemError());
    }
    QDeadlineTimer deadline(quitTimeoutMilliseconds);
    if (!process.waitForEnd(quitTimeoutMilliseconds)) {
        return QStringLiteral("process %1 did not quit").arg(owner.pid);
    }
    // The bus frees the name a moment after the process ends.
    while (bus->isServiceRegistered(serviceName()).value()) {
        if (deadline.hasExpired()) {
            return QStringLiteral("process %1 ended but %2 is still taken").arg(owner.pid).arg(serviceName());
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

std::optional<QString> FileManagerBus::launch() {
    if (auto error = notConnected()) {
        return error;
    }
    const QDBusReply<void> reply = QDBusConnection::sessionBus().interface()->startService(serviceName());
    if (!reply.isValid()) {
        return QStringLiteral("%1: %2").arg(reply.error().name(), reply.error().message());
    }
    return std::nullopt;
}

} // namespace tarrowin
