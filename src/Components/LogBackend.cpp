#include "Components/LogBackend.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/sink.h>

#include <thread>

#include <atomic>
#include <mutex>

namespace tarrowin {

namespace {

struct BackendState {
    std::mutex mutex;
    // Loggers are kept for the life of the process so a channel handed out earlier stays valid.
    std::vector<std::shared_ptr<spdlog::logger>> loggers;
    std::atomic<spdlog::logger*> current{nullptr};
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
    if (synchronous) {
        logger = std::make_shared<spdlog::logger>("tarrowin", sinks.begin(), sinks.end());
    } else {
        if (!spdlog::thread_pool()) {
            spdlog::init_thread_pool(8192, 1);
        }
        logger = std::make_shared<spdlog::async_logger>("tarrowin", sinks.begin(), sinks.end(), spdlog::thread_pool(),
                                                        spdlog::async_overflow_policy::block);
    }
    logger->set_level(spdlogLevel(LogSeverity(minimum)));
    logger->flush_on(spdlog::level::err);
    backend.loggers.push_back(logger);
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
    auto* logger = state().current.load();
    if (!logger) {
        return;
    }
    logger->flush();
    if (auto pool = spdlog::thread_pool(); pool && dynamic_cast<spdlog::async_logger*>(logger)) {
        // An asynchronous flush is only queued; wait until the worker has drained the queue.
        while (pool->queue_size() > 0) {
            std::this_thread::yield();
        }
        for (const auto& sink : logger->sinks()) {
            sink->flush();
        }
    }
}

} // namespace tarrowin
