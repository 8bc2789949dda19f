/*
 * Buffers events from any thread in a bounded queue and sends them as one JSON body whenever the
 * timer fires. The mutex guards the queue, the interval and the sending flag, while the timer and
 * the transport are used on the object's own thread. A batch leaves the queue when it is sent and
 * comes back to the front if it is refused; the sending flag keeps a second batch from going out
 * before the first is answered.
 */
#include "Components/ReportingAnalytics.h"

#include "BuildInfo.h"
#include "Components/ReportingTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

namespace tarrowin {

ReportingAnalytics::ReportingAnalytics(QObject* parent)
    : QObject(parent), m_timer(new QTimer(this)), m_transport(new ReportingTransport(this)) {
    connect(m_timer, &QTimer::timeout, this, &ReportingAnalytics::transmit);
}

ReportingAnalytics::~ReportingAnalytics() = default;

void ReportingAnalytics::start(const ReportingConfiguration& configuration) {
    m_transport->setConfiguration(configuration);
    m_timer->start(transmissionInterval());
}

void ReportingAnalytics::trackEvent(const QString& name, const ReportingProperties& properties) {
    const std::lock_guard lock(m_mutex);
    // When the queue is full the oldest event makes room: the 1001st event pushes out the first.
    if (m_queue.size() >= maximumQueued) {
        m_queue.pop_front();
    }
    m_queue.push_back({name, properties, QDateTime::currentDateTimeUtc()});
}

void ReportingAnalytics::setTransmissionInterval(std::chrono::milliseconds interval) {
    {
        const std::lock_guard lock(m_mutex);
        m_interval = interval;
    }
    // A QTimer may only be restarted from its own thread, so other threads queue the change. An
    // inactive timer is left stopped; start picks up the stored interval later.
    QMetaObject::invokeMethod(
        this,
        [this, interval] {
            if (m_timer->isActive()) {
                m_timer->start(interval);
            }
        },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

std::chrono::milliseconds ReportingAnalytics::transmissionInterval() const {
    const std::lock_guard lock(m_mutex);
    return m_interval;
}

void ReportingAnalytics::transmit() {
    std::deque<QueuedEvent> batch;
    {
        const std::lock_guard lock(m_mutex);
        if (m_sending || m_queue.empty()) {
            return;
        }
        m_sending = true;
        // The swap empties the queue at once, so trackEvent is not held up while the JSON is built
        // and the request is open.
        batch.swap(m_queue);
    }
    QJsonArray events;
    for (const auto& event : batch) {
        QJsonObject properties;
        for (auto it = event.properties.begin(); it != event.properties.end(); ++it) {
            properties.insert(it.key(), it.value());
        }
        events.append(QJsonObject{{QStringLiteral("name"), event.name},
                                  {QStringLiteral("properties"), properties},
                                  {QStringLiteral("time"), event.time.toString(Qt::ISODateWithMs)}});
    }
    const QJsonObject body{
        {QStringLiteral("application"), QStringLiteral(TARROWIN_BUNDLE_IDENTIFIER)},
        {QStringLiteral("version"), QStringLiteral(TARROWIN_VERSION)},
        {QStringLiteral("events"), events},
    };
    m_transport->post(QStringLiteral("events"), QJsonDocument(body).toJson(QJsonDocument::Compact),
                      [this, batch = std::move(batch)](bool accepted) mutable {
                          if (!accepted) {
                              // requeue takes the mutex itself, so it has to run before the lock
                              // below. Clearing the flag last means the next batch already
                              // includes the returned events.
                              requeue(std::move(batch));
                          }
                          const std::lock_guard lock(m_mutex);
                          m_sending = false;
                      });
}

void ReportingAnalytics::requeue(std::deque<QueuedEvent> events) {
    const std::lock_guard lock(m_mutex);
    // Walking from newest to oldest with push_front keeps the original order and gives up the
    // oldest events when space runs out. With 950 events queued since, a returned batch of 100
    // gets its newest 50 back in and loses the other 50.
    for (auto it = events.rbegin(); it != events.rend() && m_queue.size() < maximumQueued; ++it) {
        m_queue.push_front(std::move(*it));
    }
}

} // namespace tarrowin
