#pragma once

#include <concepts>
#include <mutex>
#include <optional>
#include <utility>

namespace tarrowin {

// A value, possibly absent, behind a lock. Each read and each write holds the lock for itself alone, so a read
// followed by a write are two steps; compareAndSet and the counters are atomic as a whole.
template <typename T> class Atomic {
public:
    explicit Atomic(std::optional<T> value = std::nullopt) : m_value(std::move(value)) {}

    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    std::optional<T> value() const {
        const std::lock_guard lock(m_mutex);
        return m_value;
    }

    void setValue(std::optional<T> value) {
        const std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

    // Stores newValue when the current value equals expected (two absent values are equal) and says whether it
    // did.
    bool compareAndSet(const std::optional<T>& expected,
                       std::optional<T> newValue) requires std::equality_comparable<T> {
        const std::lock_guard lock(m_mutex);
        if (m_value != expected) {
            return false;
        }
        m_value = std::move(newValue);
        return true;
    }

    // Defined only while a value is present.
    T incrementAndGet() requires std::signed_integral<T> {
        const std::lock_guard lock(m_mutex);
        m_value = *m_value + 1;
        return *m_value;
    }

    T decrementAndGet() requires std::signed_integral<T> {
        const std::lock_guard lock(m_mutex);
        m_value = *m_value - 1;
        return *m_value;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<T> m_value;
};

} // namespace tarrowin
