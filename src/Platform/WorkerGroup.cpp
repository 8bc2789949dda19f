#include "Platform/WorkerGroup.h"

#include <algorithm>

namespace tarrowin {

WorkerGroup::WorkerGroup(int workers) {
    for (int index = 0; index < workers; ++index)
        m_threads.emplace_back([this] { serve(); });
}

WorkerGroup::~WorkerGroup() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerGroup::forEachRange(size_t count, size_t rangeSize, const std::function<void(size_t, size_t)>& work) {
    unsigned long long generation = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_work = &work;
        m_count = count;
        m_rangeSize = std::max<size_t>(rangeSize, 1);
        m_next = 0;
        generation = ++m_generation;
    }
    m_wake.notify_all();
    runShare(generation);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_running == 0; });
    m_work = nullptr;
}

// A range is claimed under the lock together with the generation it belongs to, so a worker still holding an
// earlier piece of work can never take indices of a later one.
bool WorkerGroup::claim(unsigned long long generation, size_t& begin, size_t& end) {
    const std::lock_guard lock(m_mutex);
    if (generation != m_generation || m_next >= m_count)
        return false;
    begin = m_next;
    end = std::min(m_count, m_next + m_rangeSize);
    m_next = end;
    ++m_running;
    return true;
}

void WorkerGroup::finish() {
    bool last = false;
    {
        const std::lock_guard lock(m_mutex);
        last = --m_running == 0 && m_next >= m_count;
    }
    if (last)
        m_done.notify_all();
}

void WorkerGroup::runShare(unsigned long long generation) {
    size_t begin = 0;
    size_t end = 0;
    while (claim(generation, begin, end)) {
        // The work outlives every claimed range: the asking thread waits for them before it returns.
        (*m_work)(begin, end);
        finish();
    }
}

void WorkerGroup::serve() {
    unsigned long long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping)
                return;
            seen = m_generation;
        }
        runShare(seen);
    }
}

} // namespace tarrowin
