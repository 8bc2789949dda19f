/*
 * Checks the atomic holder's compare-and-set rules on one thread, then sets many threads against
 * each other to show that no update is lost or won twice.
 */
#include "Utilities/Atomic.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tarrowin {
namespace {

TEST(AtomicTest, CompareAndSetSucceedsOnlyOnTheExpectedValue) {
    Atomic<bool> done(false);
    EXPECT_TRUE(done.compareAndSet(false, true));
    EXPECT_EQ(done.value(), true);
    EXPECT_FALSE(done.compareAndSet(false, true));
    EXPECT_EQ(done.value(), true);

    Atomic<bool> empty;
    // Empty is a state apart from false: expecting false fails here, and only nullopt matches.
    EXPECT_FALSE(empty.compareAndSet(false, true));
    EXPECT_FALSE(empty.value());
    EXPECT_TRUE(empty.compareAndSet(std::nullopt, true));
    EXPECT_EQ(empty.value(), true);
    EXPECT_FALSE(Atomic<bool>(true).compareAndSet(std::nullopt, false));
}

TEST(AtomicTest, OnlyOneOfManyThreadsWinsTheFlag) {
    Atomic<bool> done(false);
    std::atomic<int> winners = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 16; ++thread) {
        // The first thread to succeed turns the value true, so the other fifteen comparisons with
        // false fail.
        threads.emplace_back([&] { winners += done.compareAndSet(false, true) ? 1 : 0; });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(winners, 1);
}

TEST(AtomicTest, CountersAreAtomicAsAWhole) {
    Atomic<int> counter(0);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&] {
            for (int index = 0; index < 1000; ++index) {
                counter.incrementAndGet();
                counter.incrementAndGet();
                counter.decrementAndGet();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Each round adds 2 and takes 1, so 8 threads of 1000 rounds leave 8000. A lost update would
    // shift the total.
    EXPECT_EQ(counter.value(), 8000);
    EXPECT_EQ(counter.decrementAndGet(), 7999);
}

} // namespace
} // namespace tarrowin
