#include "FindWindow/Search/SearchQueue.h"

#include <algorithm>
#include <pthread.h>
#include <thread>

namespace tarrowin {

SearchQueue& SearchQueue::walks() {
    static auto* const queue = new SearchQueue("file-system-searches", maximumWalks);
    return *queue;
}

SearchQueue& SearchQueue::readers() {
    // A walk goes depth first, and so do the readers: the folder queued last is the one the walk needs soonest.
    // Half the processors: more readers only fight over the folders and the lock and take the processor the
    // walk itself needs.
    static auto* const queue =
        new SearchQueue("search-readers", std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 6),
                        Order::lastQueuedFirst);
    return *queue;
}

SearchQueue& SearchQueue::completions() {
    static auto* const queue = new SearchQueue("search-ends", 2);
    return *queue;
}

SearchQueue::SearchQueue(std::string name, int maximumThreads, Order order)
    : m_name(std::move(name)), m_maximumThreads(maximumThreads), m_order(order) {}

void SearchQueue::start(std::function<void()> work) {
    std::vector<std::function<void()>> one;
    one.push_back(std::move(work));
    start(std::move(one));
}

void SearchQueue::start(std::vector<std::function<void()>> work) {
    if (work.empty())
        return;
    int spawn = 0;
    int wake = 0;
    {
        const std::lock_guard lock(m_mutex);
        for (auto& piece : work)
            m_work.push_back(std::move(piece));
        const int waiting = static_cast<int>(m_work.size());
        wake = std::min(m_idle, static_cast<int>(work.size()));
        spawn = std::clamp(waiting - m_idle, 0, m_maximumThreads - m_threads);
        m_threads += spawn;
    }
    for (int thread = 0; thread < spawn; ++thread)
        std::thread([this] { serve(); }).detach();
    if (wake == 1)
        m_arrived.notify_one();
    else if (wake > 1)
        m_arrived.notify_all();
}

void SearchQueue::serve() {
    // The kernel keeps 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_arrived.wait(lock, [this] { return !m_work.empty(); });
            --m_idle;
            if (m_order == Order::firstQueuedFirst) {
                next = std::move(m_work.front());
                m_work.pop_front();
            } else {
                next = std::move(m_work.back());
                m_work.pop_back();
            }
        }
        next();
    }
}

} // namespace tarrowin
