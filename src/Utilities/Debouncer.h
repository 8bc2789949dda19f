#pragma once

#include <QTimer>

#include <functional>

namespace tarrowin {

// Runs a handler once input has been quiet for a fixed time: the handler set last runs once, interval seconds
// after it was set; handlers replaced within the wait never run. Main thread only: the wait is a one-shot timer
// of the thread that made the debouncer.
class Debouncer {
public:
    explicit Debouncer(double intervalSeconds);

    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    const std::function<void()>& handler() const { return m_handler; }
    // Replaces the handler and restarts the wait.
    void setHandler(std::function<void()> handler);

    // Restarts the wait.
    void renewInterval();

    bool isWaiting() const { return m_timer.isActive(); }

private:
    void fire();

    std::function<void()> m_handler;
    double m_interval;
    QTimer m_timer;
};

} // namespace tarrowin
