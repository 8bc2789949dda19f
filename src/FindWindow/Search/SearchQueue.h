#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tarrowin {

// A queue of work shared by every search of the process, made at first use and never released, that runs at
// most so many pieces at once on threads of its own. Plain standard threads and locks, so the thread
// sanitizer sees every hand-over.
class SearchQueue {
public:
    static constexpr int maximumWalks = 50;

    // "file-system-searches": one walk per search root, at most 50 at once; the others wait their turn.
    static SearchQueue& walks();
    // A few threads that read the folders a walk will visit next, so the walk finds them listed.
    static SearchQueue& readers();
    // Where a search's completion runs once every walk has ended.
    static SearchQueue& completions();

    // Which waiting piece a thread that comes free takes: the first queued, or the last.
    enum class Order { firstQueuedFirst, lastQueuedFirst };

    SearchQueue(std::string name, int maximumThreads, Order order = Order::firstQueuedFirst);
    SearchQueue(const SearchQueue&) = delete;
    SearchQueue& operator=(const SearchQueue&) = delete;

    void start(std::function<void()> work);
    // Several pieces under one hold of the queue's lock, for callers that queue many at a time.
    void start(std::vector<std::function<void()>> work);

private:
    void serve();

    const std::string m_name;
    const int m_maximumThreads;
    const Order m_order;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_work;
    int m_threads = 0;
    int m_idle = 0;
};

} // namespace tarrowin
