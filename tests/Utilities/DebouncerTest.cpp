/*
 * Checks with real timers that a Debouncer runs just the handler set last, once its interval has
 * passed undisturbed. The handlers write to local variables, and QTest's waits keep the event loop
 * running meanwhile. Lower time limits are tight, while the upper ones are generous so that a busy
 * machine does not fail the tests.
 */
#include "Utilities/Debouncer.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace tarrowin {
namespace {

TEST(DebouncerTest, OnlyTheHandlerSetLastRunsOnceTheInputIsQuiet) {
    Debouncer debouncer(0.25);
    std::vector<int> ran;
    std::vector<qint64> ranAt;
    QElapsedTimer clock;
    clock.start();

    for (int handler = 1; handler <= 3; ++handler) {
        if (handler > 1) {
            QTest::qWait(100);
        }
        debouncer.setHandler([&, handler] {
            ran.push_back(handler);
            ranAt.push_back(clock.elapsed());
        });
        EXPECT_TRUE(debouncer.isWaiting());
    }

    EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 3000));
    // Longer than the interval of 250 ms, so a second run would show up before the checks.
    QTest::qWait(300);
    EXPECT_EQ(ran, std::vector<int>{3});
    ASSERT_EQ(ranAt.size(), 1u);
    // Two waits of 100 ms put the last handler at about 200 ms, and 250 ms more make 450; the 10
    // ms below that allow for timer inaccuracy.
    EXPECT_GE(ranAt[0], 440);
    EXPECT_FALSE(debouncer.isWaiting());
    EXPECT_FALSE(debouncer.handler());
}

TEST(DebouncerTest, AHandlerSetByTheRunningHandlerIsKept) {
    Debouncer debouncer(0.02);
    std::vector<int> ran;
    debouncer.setHandler([&] {
        ran.push_back(1);
        // Set while the first handler is still running, so clearing the stored handler after the
        // call would lose this one.
        debouncer.setHandler([&] { ran.push_back(2); });
    });

    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 3000));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    QTest::qWait(60);
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_FALSE(debouncer.isWaiting());
}

TEST(DebouncerTest, RenewingTheIntervalPostponesTheHandler) {
    Debouncer debouncer(0.1);
    bool ran = false;
    QElapsedTimer clock;
    clock.start();
    debouncer.setHandler([&] { ran = true; });
    QTest::qWait(60);
    debouncer.renewInterval();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 3000));
    // Renewed at about 60 ms, the 100 ms start afresh and end near 160; without the renewal the
    // handler would run near 100.
    EXPECT_GE(clock.elapsed(), 155);
}

TEST(DebouncerTest, ADebouncerDestroyedWhileWaitingRunsNothing) {
    bool ran = false;
    {
        Debouncer debouncer(0.02);
        // The flag outlives the debouncer, so a late run would be seen.
        debouncer.setHandler([&] { ran = true; });
    }
    QTest::qWait(80);
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace tarrowin
