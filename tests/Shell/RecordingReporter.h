/*
 * Stands in for the reporting services and keeps the events sent to it, so that a test can read
 * them back. One mutex guards the list for both writing and reading, which lets events arrive on
 * another thread than the test's.
 */
#pragma once

#include "Components/Reporting.h"

#include <mutex>
#include <utility>
#include <vector>

namespace tarrowin::testing {

// Hears every usage event while it is installed.
class RecordingReporter : public ReportingService {
public:
    using Recorded = std::pair<QString, ReportingProperties>;

    static std::shared_ptr<RecordingReporter> install() {
        auto reporter = std::make_shared<RecordingReporter>();
        Reporting::installForTesting({reporter});
        return reporter;
    }

    ~RecordingReporter() override = default;

    void start(const ReportingConfiguration&) override {}
    void trackEvent(const QString& name, const ReportingProperties& properties) override {
        const std::lock_guard lock(m_mutex);
        m_events.emplace_back(name, properties);
    }

    std::vector<Recorded> events() const {
        const std::lock_guard lock(m_mutex);
        // Returns a copy made under the lock, so the caller can walk it while more events come in.
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Recorded> m_events;
};

} // namespace tarrowin::testing
