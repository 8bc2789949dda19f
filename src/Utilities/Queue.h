#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tarrowin {

// A first-in first-out queue. Dequeuing is amortised constant time: consumed slots are dropped in one step
// once there are more than 50 slots and more than a quarter of them are consumed. Not thread-safe.
template <typename T> class Queue {
public:
    qsizetype count() const { return qsizetype(m_slots.size()) - m_head; }
    bool isEmpty() const { return count() == 0; }

    void enqueue(T element) { m_slots.push_back(std::move(element)); }

    std::optional<T> dequeue() {
        if (m_head >= qsizetype(m_slots.size()) || !m_slots[size_t(m_head)]) {
            return std::nullopt;
        }
        std::optional<T> element = std::move(m_slots[size_t(m_head)]);
        m_slots[size_t(m_head)].reset();
        ++m_head;
        if (m_slots.size() > 50 && double(m_head) / double(m_slots.size()) > 0.25) {
            m_slots.erase(m_slots.begin(), m_slots.begin() + m_head);
            m_head = 0;
        }
        return element;
    }

    std::optional<T> front() const {
        if (isEmpty()) {
            return std::nullopt;
        }
        return m_slots[size_t(m_head)];
    }

private:
    std::vector<std::optional<T>> m_slots;
    qsizetype m_head = 0;
};

} // namespace tarrowin
