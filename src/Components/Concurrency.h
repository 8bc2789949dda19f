#pragma once

#include <chrono>
#include <functional>

namespace tarrowin {

// Where work runs: the main (GUI) thread, or the shared pool of background threads.
class Concurrency {
public:
    // Queues the work on the main thread; it runs after the current event, also when called there.
    static void runOnMainThread(std::function<void()> work);
    // Runs the work on a thread of the global thread pool.
    static void runInBackground(std::function<void()> work);
    // Runs the work on a thread of the global thread pool once the delay has passed.
    static void runInBackgroundAfter(std::chrono::milliseconds delay, std::function<void()> work);
};

} // namespace tarrowin
