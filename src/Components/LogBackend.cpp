#include "Components/LogBackend.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tarrowin {

namespace {

// The last sink of an asynchronous channel, run on the writer thread after the file sinks. It flushes the files
// after every error, and counts the flushes asked of the channel: the writer carries out entries and flushes in
// the order they were handed over, so once the count reaches a request, every entry before it is in its file.
class FlushMarker final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit FlushMarker(std::vector<spdlog::sink_ptr> files) : m_files(std::move(files)) {}

    // Hands a flush to the channel and gives its number. Requests are numbered in the order they are queued.
    std::uint64_t requestFlush(spdlog::logger& channel) {
        const std::lock_guard order(m_requestMutex);
        const std::uint64_t number = ++m_requested;
        channel.flush();
        return number;
    }
    bool waitFor(std::uint64_t number, std::chrono::milliseconds limit) {
        std::unique_lock lock(m_countMutex);
        return m_flushed.wait_for(lock, limit, [this, number] { return m_flushes >= number; });
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        if (message.level >= spdlog::level::err) {
            for (const auto& file : m_files) {
                file->flush();
            }
        }
    }
    void flush_() override {
        {
            const std::lock_guard lock(m_countMutex);
            ++m_flushes;
        }
        m_flushed.notify_all();
    }

private:
    std::vector<spdlog::sink_ptr> m_files;
    std::mutex m_requestMutex;
    std::uint64_t m_requested = 0;
    std::mutex m_countMutex;
    std::condition_variable m_flushed;
    std::uint64_t m_flushes = 0;
};

struct BackendState {
    std::mutex mutex;
    // Loggers are kept for the life of the process so a channel handed out earlier stays valid.
    std::vector<std::shared_ptr<spdlog::logger>> loggers;
    std::atomic<spdlog::logger*> current{nullptr};
    // Set for an asynchronous channel only.
    std::shared_ptr<FlushMarker> flushMarker;
    std::atomic<int> minimum{int(LogSeverity::Error) + 1};
};

BackendState& state() {
    static BackendState* instance = new BackendState; // never destroyed: logging may happen during exit
    return *instance;
}

} // namespace

spdlog::level::level_enum LogBackend::spdlogLevel(LogSeverity severity) {
    switch (severity) {
    case LogSeverity::Verbose:
        return spdlog::level::trace;
    case LogSeverity::Debug:
        return spdlog::level::debug;
    case LogSeverity::Info:
        return spdlog::level::info;
    case LogSeverity::Warning:
        return spdlog::level::warn;
    case LogSeverity::Error:
        return spdlog::level::err;
    }
    return spdlog::level::err;
}

void LogBackend::enable(std::vector<RotatingFileDestination> destinations) {
    auto& backend = state();
    const std::lock_guard lock(backend.mutex);
    if (backend.current.load()) {
        backend.current.load()->flush();
    }
    if (destinations.empty()) {
        backend.minimum = int(LogSeverity::Error) + 1;
        backend.current = nullptr;
        backend.flushMarker = nullptr;
        return;
    }
    std::vector<spdlog::sink_ptr> sinks;
    int minimum = int(LogSeverity::Error);
    bool synchronous = false;
    for (const auto& destination : destinations) {
        sinks.push_back(destination.sink());
        minimum = std::min(minimum, int(destination.minimumSeverity()));
        synchronous = synchronous || destination.synchronous();
    }
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<FlushMarker> marker;
    if (synchronous) {
        logger = std::make_shared<spdlog::logger>("tarrowin", sinks.begin(), sinks.end());
    } else {
        marker = std::make_shared<FlushMarker>(sinks);
        sinks.push_back(marker);
        if (!spdlog::thread_pool()) {
            // Room for a burst of lines; a larger queue is allocated and touched entry by entry at start-up
            // (8,192 entries took 3.5 MB), and a full queue only makes the writer wait.
            spdlog::init_thread_pool(512, 1);
        }
        logger = std::make_shared<spdlog::async_logger>("tarrowin", sinks.begin(), sinks.end(), spdlog::thread_pool(),
                                                        spdlog::async_overflow_policy::block);
    }
    logger->set_level(spdlogLevel(LogSeverity(minimum)));
    if (!marker) {
        logger->flush_on(spdlog::level::err);
    }
    backend.loggers.push_back(logger);
    backend.flushMarker = marker;
    backend.current = logger.get();
    backend.minimum = minimum;
}

spdlog::logger* LogBackend::channel(LogSeverity severity) {
    auto& backend = state();
    if (int(severity) < backend.minimum.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    return backend.current.load(std::memory_order_acquire);
}

void LogBackend::write(LogSeverity severity, const char* file, int line, const char* function, const QString& text) {
    if (auto* logger = channel(severity)) {
        logger->log(spdlog::source_loc{file, line, function}, spdlogLevel(severity), "{}", text);
    }
}

void LogBackend::flush() {
    spdlog::logger* logger = nullptr;
    std::shared_ptr<FlushMarker> marker;
    {
        auto& backend = state();
        const std::lock_guard lock(backend.mutex);
        logger = backend.current.load();
        marker = backend.flushMarker;
    }
    if (!logger) {
        return;
    }
    if (!marker) {
        logger->flush();
        return;
    }
    // An asynchronous flush is only queued behind the entries; wait until the writer thread has carried it out.
    marker->waitFor(marker->requestFlush(*logger), std::chrono::seconds(10));
}

} // namespace tarrowin
