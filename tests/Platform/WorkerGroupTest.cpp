#include "Platform/WorkerGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace tarrowin;

// Many pieces of work one after another, of every size around the range size: each index is done exactly once
// and all of it before the call returns, also when a worker wakes only after the next piece has begun.
TEST(WorkerGroupTest, EachIndexOnceAndAllBeforeTheCallReturns) {
    WorkerGroup group(3);
    for (size_t count : {0, 1, 7, 8, 9, 64, 65, 1000, 3, 4096, 0, 31}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::atomic<int>> done(count);
            group.forEachRange(count, 8, [&](size_t begin, size_t end) {
                ASSERT_LE(begin, end);
                ASSERT_LE(end, count);
                for (size_t index = begin; index < end; ++index)
                    ++done[index];
            });
            for (size_t index = 0; index < count; ++index)
                ASSERT_EQ(done[index].load(), 1) << "index " << index << " of " << count;
        }
    }
}

TEST(WorkerGroupTest, WithoutWorkersTheCallingThreadDoesItAll) {
    WorkerGroup group(0);
    std::vector<int> done(100);
    const auto caller = std::this_thread::get_id();
    group.forEachRange(done.size(), 16, [&](size_t begin, size_t end) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        for (size_t index = begin; index < end; ++index)
            ++done[index];
    });
    EXPECT_EQ(done, std::vector<int>(100, 1));
}
