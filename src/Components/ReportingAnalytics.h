#pragma once

#include "Components/ReportingService.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <deque>
#include <mutex>

class QTimer;

namespace tarrowin {

class ReportingTransport;

// The usage-analytics service: tracked events wait in a queue and go out together, one JSON batch per
// transmission interval. A batch the service did not take is kept for the next one.
class ReportingAnalytics : public QObject, public ReportingService {
    Q_OBJECT
public:
    static constexpr std::size_t maximumQueued = 1000;

    explicit ReportingAnalytics(QObject* parent = nullptr);
    ~ReportingAnalytics() override;

    void start(const ReportingConfiguration& configuration) override;
    void trackEvent(const QString& name, const ReportingProperties& properties) override;

    // How often the queued events are sent; from any thread.
    void setTransmissionInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds transmissionInterval() const;

    // Sends what is queued now. The service's thread only.
    void transmit();

private:
    struct QueuedEvent {
        QString name;
        ReportingProperties properties;
        QDateTime time;
    };

    void requeue(std::deque<QueuedEvent> events);

    mutable std::mutex m_mutex;
    std::deque<QueuedEvent> m_queue;
    std::chrono::milliseconds m_interval{30000};
    bool m_sending = false;

    QTimer* m_timer;
    ReportingTransport* m_transport;
};

} // namespace tarrowin
