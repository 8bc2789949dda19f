/*
 * Checks that a queue hands out values in the order they came in, and that asking an empty queue
 * gives no value instead of failing, both before its first use and after it has been drained.
 */
#include "Utilities/Queue.h"

#include <QString>
#include <gtest/gtest.h>

namespace tarrowin {
namespace {

TEST(QueueTest, AnEmptyQueueHandsOutNothing) {
    Queue<QString> queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.dequeue());
    EXPECT_FALSE(queue.front());

    queue.enqueue(QStringLiteral("a"));
    EXPECT_EQ(queue.dequeue(), QStringLiteral("a"));
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.dequeue());
    EXPECT_FALSE(queue.front());
}

// Enqueues and dequeues in bursts so the consumed slots are dropped several times along the way.
TEST(QueueTest, KeepsFirstInFirstOutAcrossDroppedSlots) {
    Queue<int> queue;
    int nextIn = 0;
    int nextOut = 0;
    // The counts left after each burst are 39, 38, 18, 8, 0 and 0. The queue thus runs empty once
    // and is then filled again.
    for (const auto& [enqueues, dequeues] : {std::pair{51, 12}, {0, 1}, {0, 20}, {60, 70}, {5, 13}, {50, 50}}) {
        for (int index = 0; index < enqueues; ++index) {
            queue.enqueue(nextIn++);
        }
        for (int index = 0; index < dequeues; ++index) {
            // Looking at the front must not consume it, so dequeue has to return the same number.
            ASSERT_EQ(queue.front(), nextOut);
            ASSERT_EQ(queue.dequeue(), nextOut++);
        }
        EXPECT_EQ(queue.count(), nextIn - nextOut);
    }
    EXPECT_TRUE(queue.isEmpty());
}

} // namespace
} // namespace tarrowin
