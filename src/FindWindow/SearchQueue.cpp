/*
 * Runs queued work on detached threads, started on demand up to a fixed number per queue and then
 * kept. start() adds work under the mutex and either starts a thread or wakes an idle one; serve()
 * takes items in order of arrival and runs them outside the lock. The shared queues are never
 * deleted, because their threads go on using them.
 */
#include "FindWindow/SearchQueue.h"

#include <algorithm>
#include <pthread.h>
#include <thread>

namespace tarrowin {

SearchQueue& SearchQueue::walks()
{
    static auto* const queue = new SearchQueue("file-system-searches", maximumWalks);
    return *queue;
}

SearchQueue& SearchQueue::readers()
{
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then gives 2
    // threads.
    static auto* const queue =
        new SearchQueue("search-readers", std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 12));
    return *queue;
}

SearchQueue& SearchQueue::completions()
{
    static auto* const queue = new SearchQueue("search-ends", 2);
    return *queue;
}

SearchQueue::SearchQueue(std::string name, int maximumThreads) : m_name(std::move(name)), m_maximumThreads(maximumThreads) {}

void SearchQueue::start(std::function<void()> work)
{
    bool spawn = false;
    {
        const std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
        // With one idle thread and two items waiting, a second thread is started, unless the
        // maximum is reached; the item then waits for a thread to come free.
        if (static_cast<int>(m_work.size()) > m_idle && m_threads < m_maximumThreads) {
            ++m_threads;
            spawn = true;
        }
    }
    if (spawn)
        std::thread([this] { serve(); }).detach();
    else
        m_arrived.notify_one();
}

void SearchQueue::serve()
{
    // The kernel keeps 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_arrived.wait(lock, [this] { return !m_work.empty(); });
            --m_idle;
            next = std::move(m_work.front());
            m_work.pop_front();
        }
        // An exception that leaves the work would end the process, so work must handle its own.
        next();
    }
}

} // namespace tarrowin
