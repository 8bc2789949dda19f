/*
 * Turns termination signals into an ordinary quit of the event loop. The handler writes one byte
 * to a socket pair, and a notifier on the other end wakes the loop, which may do what a handler
 * may not.
 */
#include "Platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace tarrowin {

namespace {

// The handler writes to [0] and the event loop reads from [1]. A value of -1 means not set up,
// which is how a second call is refused.
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the byte and quits.
void forwardSignal(int signalNumber) {
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

bool TerminationSignals::quitApplicationOnSignal() {
    auto* application = QCoreApplication::instance();
    if (!application || signalPipe[0] >= 0) {
        return false;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return false;
    }
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Installed last, so the handler finds the sockets open.
    for (const int signalNumber : std::array{SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    return true;
}

} // namespace tarrowin
