#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarrowin {

// A few threads that share out the indices of one piece of work at a time with the thread that asks for it.
// The asking thread works too and returns only when every index is done, so what the work reads (open
// descriptors, buffers) needs to stay valid only for the call. A worker that wakes late finds nothing left and
// is not waited for.
class WorkerGroup {
public:
    explicit WorkerGroup(int workers);
    ~WorkerGroup();
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    // Calls `work` with ranges [begin, end) that together cover [0, count) once each, on the workers and the
    // calling thread; `work` must be safe to run on several threads at once.
    void forEachRange(size_t count, size_t rangeSize, const std::function<void(size_t begin, size_t end)>& work);

private:
    bool claim(unsigned long long generation, size_t& begin, size_t& end);
    void finish();
    void runShare(unsigned long long generation);
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_stopping = false;
    unsigned long long m_generation = 0;
    const std::function<void(size_t, size_t)>* m_work = nullptr;
    size_t m_count = 0;
    size_t m_rangeSize = 1;
    size_t m_next = 0;
    int m_running = 0;
    std::vector<std::thread> m_threads;
};

} // namespace tarrowin
