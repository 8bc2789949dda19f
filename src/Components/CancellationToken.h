#pragma once

#include <atomic>
#include <memory>

namespace tarrowin {

// Asks running work to stop. Copies share one request, so the work and whoever stops it each keep a copy;
// any thread may request or ask.
class CancellationToken {
public:
    CancellationToken();

    void cancel() const;
    bool isCancellationRequested() const;

private:
    std::shared_ptr<std::atomic<bool>> m_requested;
};

} // namespace tarrowin
