#include "Utilities/Debouncer.h"

#include <cmath>
#include <utility>

namespace tarrowin {

Debouncer::Debouncer(double intervalSeconds) : m_interval(intervalSeconds) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}

void Debouncer::setHandler(std::function<void()> handler) {
    m_handler = std::move(handler);
    renewInterval();
}

void Debouncer::renewInterval() { m_timer.start(int(std::lround(m_interval * 1000.0))); }

void Debouncer::fire() {
    // The handler is taken out before it runs, so one it sets while running (a new wait) is kept, and the
    // debouncer is not touched after it ran.
    auto handler = std::exchange(m_handler, nullptr);
    if (handler) {
        handler();
    }
}

} // namespace tarrowin
