/*
 * Checks a cache whose entries expire a fixed time after being stored, and whose cleanup runs on
 * the global thread pool. Most tests inject a hand-moved clock, so expiry is reached without
 * sleeping. Storing beyond the maximum count starts a purge in the background, which is why tests
 * wait for the pool before they look at the count. The maximum triggers cleanup and is no hard
 * limit: unexpired entries stay even above it.
 */
#include "Utilities/AutoExpiringCache.h"

#include <QString>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

namespace tarrowin {
namespace {

using namespace std::chrono_literals;
using Cache = AutoExpiringCache<QString, qint64>;

// A clock the test moves by hand.
struct ManualClock {
    // Shared ownership lets every time source keep the counter alive and see each advance. It is
    // atomic because other threads may read the clock.
    std::shared_ptr<std::atomic<Cache::Clock::rep>> ticks = std::make_shared<std::atomic<Cache::Clock::rep>>(0);

    Cache::TimeSource source() const {
        return [ticks = ticks] { return Cache::Clock::time_point(Cache::Clock::duration(ticks->load())); };
    }
    // Also accepts a negative duration, which moves the clock back.
    void advance(Cache::Clock::duration by) const { *ticks += by.count(); }
};

QString key(int index) { return QStringLiteral("/items/%1").arg(index); }

TEST(AutoExpiringCacheTest, EntriesExpireTheirTimeToLiveAfterTheyWereStored) {
    const ManualClock clock;
    // Entries live for 120 seconds, and a purge is due above 100 entries.
    Cache cache(120, 100, clock.source());
    cache.setValue(key(1), 4096);
    cache.setValue(key(2), 8192);

    clock.advance(119s);
    EXPECT_EQ(cache.value(key(1)), 4096);
    // Storing again restarts the lifetime: this entry now lasts until second 239, while key 1 ends
    // at 120.
    cache.setValue(key(2), 1);

    clock.advance(2s);
    EXPECT_FALSE(cache.value(key(1)));
    // The count includes expired entries until they are dropped, so 1 means that the failed read
    // removed key 1.
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.value(key(2)), 1);

    // Storing std::nullopt removes the entry.
    cache.setValue(key(2), std::nullopt);
    EXPECT_FALSE(cache.value(key(2)));
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.value(key(3)));
}

TEST(AutoExpiringCacheTest, StoringBeyondTheMaximumPurgesOnlyExpiredEntries) {
    const ManualClock clock;
    Cache cache(120, 100, clock.source());
    for (int index = 0; index < 50; ++index) {
        cache.setValue(key(index), index);
    }
    clock.advance(200s);
    for (int index = 50; index < 100; ++index) {
        cache.setValue(key(index), index);
    }
    QThreadPool::globalInstance()->waitForDone();
    // Exactly 100 entries do not exceed the maximum, so the 50 expired ones are still counted.
    EXPECT_EQ(cache.count(), 100);

    // The 101st entry starts the purge. Keys 0 to 49 go, and 50 to 100 remain, which makes 51.
    cache.setValue(key(100), 100);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(cache.count(), 51);
    for (int index = 50; index <= 100; ++index) {
        EXPECT_EQ(cache.value(key(index)), index);
    }
}

TEST(AutoExpiringCacheTest, APurgeLeavesAloneWhatWasStoredAfterItBegan) {
    const ManualClock clock;
    Cache cache(10, 2, clock.source());
    cache.setValue(key(1), 1);
    cache.setValue(key(2), 2);
    clock.advance(20s);

    // Hold every pool thread so the purge started below waits in the queue.
    auto* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    std::latch release(1);
    // Counts the occupied threads, so the test goes on only once no thread is free to run the
    // purge.
    std::latch busy(threads);
    for (int index = 0; index < threads; ++index) {
        // The tasks use both latches by reference; waiting for the pool further down keeps them
        // from outliving the latches.
        pool->start([&] {
            busy.count_down();
            release.wait();
        });
    }
    busy.wait();

    cache.setValue(key(3), 3);  // a third entry starts the purge
    cache.setValue(key(1), 10); // stored again after it began
    cache.setValue(key(4), 4);  // and a new one, both of which expire before the purge runs
    clock.advance(20s);
    release.count_down();
    pool->waitForDone();

    EXPECT_EQ(cache.count(), 2); // key 2 and the triggering key 3 were purged; keys 1 and 4 were kept
    // Returns the clock from 40 to 15 seconds. Keys 1 and 4 were stored at 20 and expire at 30, so
    // they can be read again; at 40 the reads would have found them expired.
    clock.advance(-25s);
    EXPECT_EQ(cache.value(key(1)), 10);
    EXPECT_EQ(cache.value(key(4)), 4);
    EXPECT_FALSE(cache.value(key(2)));
}

TEST(AutoExpiringCacheTest, ReadsWritesAndPurgesFromManyThreadsAtOnce) {
    const ManualClock clock;
    // Real time plus a manual offset: time runs on during the test, and the hour added below
    // expires the stale entries at once.
    Cache cache(60, 16, [ticks = clock.ticks] { return Cache::Clock::now() + Cache::Clock::duration(ticks->load()); });
    for (int index = 0; index < 2000; ++index) {
        cache.setValue(QStringLiteral("stale/%1").arg(index), index);
    }
    clock.advance(1h);

    constexpr int threadCount = 8;
    constexpr int perThread = 1500;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&, thread] {
            for (int index = 0; index < perThread; ++index) {
                const auto own = QStringLiteral("own/%1/%2").arg(thread).arg(index);
                cache.setValue(own, index);
                mismatches += cache.value(own) == index ? 0 : 1;
                // Stale keys must never yield a value, whether or not a purge has reached them
                // yet.
                mismatches += cache.value(QStringLiteral("stale/%1").arg((index * 7 + thread) % 2000)) ? 1 : 0;
                // Ten keys are contested by all threads. Their values are not checked, as another
                // thread may replace or remove them at any moment.
                cache.setValue(QStringLiteral("shared/%1").arg(index % 10), index);
                if (index % 5 == 0) {
                    cache.remove(QStringLiteral("shared/%1").arg((index + 3) % 10));
                }
                cache.value(QStringLiteral("shared/%1").arg((index + 1) % 10));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    QThreadPool::globalInstance()->waitForDone();

    EXPECT_EQ(mismatches, 0);
    for (int thread = 0; thread < threadCount; ++thread) {
        for (int index = 0; index < perThread; index += 97) {
            EXPECT_EQ(cache.value(QStringLiteral("own/%1/%2").arg(thread).arg(index)), index);
        }
    }
    // The threads' own 8 * 1500 = 12000 entries outlast every purge despite the maximum of 16.
    // Shared keys may add to that, hence no exact count.
    EXPECT_GE(cache.count(), threadCount * perThread);
}

TEST(AutoExpiringCacheTest, APurgeOutlivingItsCacheLeavesItAlone) {
    const ManualClock clock;
    {
        Cache cache(1, 1, clock.source());
        cache.setValue(key(1), 1);
        clock.advance(5s);
        // Exceeds the maximum of 1 and starts a purge just before the cache is destroyed, so the
        // purge may run with its cache already gone.
        cache.setValue(key(2), 2);
    }
    QThreadPool::globalInstance()->waitForDone();
    SUCCEED();
}

} // namespace
} // namespace tarrowin
