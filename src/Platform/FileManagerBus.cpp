#include "Platform/FileManagerBus.h"

#include "Platform/FileUrl.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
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
        uris.append(FileManagerBus::fileUri(path));
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(FileManagerBus::serviceName(), objectPath(), FileManagerBus::serviceName(), method);
    message << uris << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return QStringLiteral("%1: %2").arg(reply.errorName(), reply.errorMessage());
    }
    return std::nullopt;
}

} // namespace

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
    const QDBusReply<uint> pid = bus->servicePid(serviceName());
    const QDBusReply<uint> uid = bus->serviceUid(serviceName());
    if (!pid.isValid() || !uid.isValid()) {
        return QStringLiteral("cannot tell which process owns %1: %2")
            .arg(serviceName(), (pid.isValid() ? uid.error() : pid.error()).message());
    }
    // The name may be owned by any program of the session: only ever signal one of the user's own processes.
    if (uid.value() != ::getuid() || pid.value() == 0 || pid.value() == uint(::getpid())) {
        return QStringLiteral("refusing to end process %1 owning %2 (user %3)")
            .arg(pid.value())
            .arg(serviceName())
            .arg(uid.value());
    }
    if (::kill(pid_t(pid.value()), SIGTERM) != 0) {
        return QStringLiteral("cannot end process %1: %2").arg(pid.value()).arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    QDeadlineTimer deadline(quitTimeoutMilliseconds);
    while (bus->isServiceRegistered(serviceName()).value()) {
        if (deadline.hasExpired()) {
            return QStringLiteral("process %1 did not quit").arg(pid.value());
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

std::optional<QString> FileManagerBus::launch() {
    if (auto error = notConnected()) {
        return error;
    }
    const QDBusReply<void> reply =
        QDBusConnection::sessionBus().interface()->startService(serviceName());
    if (!reply.isValid()) {
        return QStringLiteral("%1: %2").arg(reply.error().name(), reply.error().message());
    }
    return std::nullopt;
}

} // namespace tarrowin
