#pragma once

#include "Components/Concurrency.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tarrowin {

// A key-value cache whose entries expire a time to live after they were stored; an expired entry reads as
// absent and is removed. A store that leaves more than maxSize entries starts a background purge of the
// expired ones unless one is running; entries that have not expired are never evicted, so maxSize is no cap.
// Every access takes the lock, so the cache may be used from any thread while a purge runs.
template <typename Key, typename Value> class AutoExpiringCache {
public:
    using Clock = std::chrono::steady_clock;
    using TimeSource = std::function<Clock::time_point()>;

    AutoExpiringCache(double timeToLiveSeconds, qsizetype maxSize, TimeSource now = &Clock::now)
        : m_state(std::make_shared<State>()) {
        m_state->timeToLive =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeToLiveSeconds));
        m_state->maxSize = maxSize;
        m_state->now = std::move(now);
    }

    AutoExpiringCache(const AutoExpiringCache&) = delete;
    AutoExpiringCache& operator=(const AutoExpiringCache&) = delete;

    std::optional<Value> value(const Key& key) {
        const std::lock_guard lock(m_state->mutex);
        const auto found = m_state->entries.find(key);
        if (found == m_state->entries.end()) {
            return std::nullopt;
        }
        if (found->expiration < m_state->now()) {
            m_state->entries.erase(found);
            return std::nullopt;
        }
        return found->value;
    }

    // Storing nothing removes the key.
    void setValue(const Key& key, std::optional<Value> value) {
        if (!value) {
            const std::lock_guard lock(m_state->mutex);
            m_state->entries.remove(key);
            return;
        }
        quint64 generation = 0;
        {
            const std::lock_guard lock(m_state->mutex);
            generation = ++m_state->generation;
            m_state->entries.insert(key, Entry{std::move(*value), m_state->now() + m_state->timeToLive, generation});
            if (m_state->entries.size() <= m_state->maxSize) {
                return;
            }
        }
        startPurge(generation);
    }

    void remove(const Key& key) { setValue(key, std::nullopt); }

    // The entries held, expired ones included until they are read or purged.
    qsizetype count() const {
        const std::lock_guard lock(m_state->mutex);
        return m_state->entries.size();
    }

private:
    struct Entry {
        Value value;
        Clock::time_point expiration;
        // Orders the stores, so that a purge leaves alone what was stored after it began.
        quint64 generation;
    };

    struct State {
        mutable std::mutex mutex;
        QHash<Key, Entry> entries;
        quint64 generation = 0;
        Clock::duration timeToLive{};
        qsizetype maxSize = 0;
        TimeSource now;
        std::atomic<bool> purging = false;
    };

    void startPurge(quint64 lastGeneration) {
        bool idle = false;
        if (!m_state->purging.compare_exchange_strong(idle, true)) {
            return;
        }
        Concurrency::runInBackground([weakState = std::weak_ptr<State>(m_state), lastGeneration] {
            const auto state = weakState.lock();
            if (!state) {
                return;
            }
            {
                const std::lock_guard lock(state->mutex);
                const auto now = state->now();
                state->entries.removeIf([&](const auto& item) {
                    return item.value().generation <= lastGeneration && item.value().expiration < now;
                });
            }
            state->purging = false;
        });
    }

    std::shared_ptr<State> m_state;
};

} // namespace tarrowin
