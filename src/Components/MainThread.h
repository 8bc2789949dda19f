#pragma once

#include <functional>

namespace tarrowin {

// The application's GUI thread. Before a Qt application exists the calling thread counts as the main thread.
class MainThread {
public:
    static bool isCurrent();
    // Queues the work on the main thread's event loop; it runs after the current event.
    static void post(std::function<void()> work);
    // Runs the work on the main thread and waits for it; runs it at once when already there.
    static void runAndWait(const std::function<void()>& work);
};

} // namespace tarrowin
