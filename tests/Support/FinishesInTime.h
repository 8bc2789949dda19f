#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace tarrowin::testing {

// Whether the work ends within five seconds. It runs on a thread of its own, left behind when it hangs, so a
// read that blocks on a FIFO fails the test instead of stopping the suite.
template <class Work> bool finishesInTime(Work work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work, done] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

} // namespace tarrowin::testing
