/*
 * Checks where and when queued work runs, and that a stop request reaches the copies of a token.
 * The tests stand on the main thread, so work sent there runs only while waitFor or processEvents
 * turns the event loop. Atomics carry results back from the other threads.
 */
#include "Components/CancellationToken.h"
#include "Components/Concurrency.h"
#include "Components/MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tarrowin;

namespace {

// Spins the main event loop until the condition holds or five seconds pass.
bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    // The limit keeps a lost task from hanging the run; the condition is asked once more at the
    // end, so the answer is current.
    while (!condition() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

} // namespace

TEST(Concurrency, WorkRunsOnTheThreadItWasSentTo) {
    std::atomic<bool> mainRanOnMain{false};
    std::atomic<bool> mainDone{false};
    std::atomic<bool> backgroundOffMain{false};
    std::atomic<bool> backgroundDone{false};
    bool ranBeforeReturn = false;

    Concurrency::runOnMainThread([&] {
        mainRanOnMain = MainThread::isCurrent();
        mainDone = true;
    });
    // Read before any event is processed, so true here would mean the work ran inside the call.
    ranBeforeReturn = mainDone;
    Concurrency::runInBackground([&] {
        backgroundOffMain = !MainThread::isCurrent();
        backgroundDone = true;
        // From a background thread, main-thread work still lands on the main thread.
        Concurrency::runOnMainThread([&] { mainRanOnMain = mainRanOnMain && MainThread::isCurrent(); });
    });

    EXPECT_FALSE(ranBeforeReturn) << "main-thread work is queued, never run inside the caller";
    ASSERT_TRUE(waitFor([&] { return mainDone && backgroundDone; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainRanOnMain);
    EXPECT_TRUE(backgroundOffMain);
}

TEST(Concurrency, DelayedBackgroundWorkWaitsOutItsDelay) {
    std::atomic<bool> done{false};
    std::atomic<bool> offMain{false};
    QElapsedTimer timer;
    timer.start();
    std::atomic<qint64> ranAfter{0};
    // Sent from a background thread, which has no event loop of its own.
    std::thread sender([&] {
        Concurrency::runInBackgroundAfter(std::chrono::milliseconds(150), [&] {
            ranAfter = timer.elapsed();
            offMain = !MainThread::isCurrent();
            done = true;
        });
    });
    // The sending thread may be gone before the 150 milliseconds are over, and the work has to run
    // all the same.
    sender.join();
    ASSERT_TRUE(waitFor([&] { return bool(done); }));
    EXPECT_GE(ranAfter.load(), 150);
    EXPECT_TRUE(offMain);
}

TEST(CancellationToken, ARequestIsSeenByEveryCopyOnAnyThread) {
    CancellationToken token;
    const CancellationToken walk = token;
    EXPECT_FALSE(walk.isCancellationRequested());

    std::atomic<int> foldersBeforeStop{0};
    // The walker captures a copy of a copy, yet its loop ends only if the request reaches it;
    // otherwise join() would never return.
    std::thread walker([walk, &foldersBeforeStop] {
        while (!walk.isCancellationRequested()) {
            ++foldersBeforeStop;
            std::this_thread::yield();
        }
    });
    // Waits for at least one round, so that the request meets a loop already running.
    while (foldersBeforeStop == 0) {
        std::this_thread::yield();
    }
    token.cancel();
    walker.join();
    EXPECT_TRUE(walk.isCancellationRequested());
    EXPECT_FALSE(CancellationToken().isCancellationRequested()) << "a new token is its own";
}
