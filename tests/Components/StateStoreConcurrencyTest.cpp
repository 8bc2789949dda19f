/*
 * Puts a state store under load from many threads and checks that no event is lost, repeated or
 * overtaken, that subscribers hear states in order on the main thread, and that reads and sends do
 * not wait for a reaction in progress. The states are small test types whose react keeps counters,
 * so the final state is itself the evidence. Some reactions hop synchronously to the main thread,
 * so it has to keep processing events until the senders are done. Joining them earlier would leave
 * both sides waiting for each other.
 */
#include "Components/MainThread.h"
#include "Components/StateStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace tarrowin;

namespace {

constexpr int senderCount = 50;
constexpr int eventsPerSender = 100;
constexpr int commandThreads = 4;
constexpr int commandsPerThread = 50;

struct Sent : Event {
    int sender;
    int sequence;
    Sent(int from, int number) : sender(from), sequence(number) {}
};
struct Echoed : Event {};
struct Commanded : Event {};
// Makes the state read the interface through a synchronous hop to the main thread.
struct ReadInterface : Event {};

enum class Last { None, Sent, Echoed, Commanded, ReadInterface };

// Keeps the evidence: how many events were applied, of which kinds, and whether each sender's
// numbers came in sequence. last and lastSequence describe the event that led to this state, so a
// subscriber, who is given just the state, can tell what happened.
struct Ledger {
    std::vector<int> nextSequence = std::vector<int>(senderCount, 0);
    int applied = 0;
    int misordered = 0;
    int echoed = 0;
    int commanded = 0;
    int interfaceReads = 0;
    Last last = Last::None;
    int lastSequence = -1;

    void react(const Event& event) {
        ++applied;
        if (const auto* sent = eventAs<Sent>(event)) {
            // Anything but the next number of this sender is a lost, repeated or overtaken event.
            if (sent->sequence != nextSequence[std::size_t(sent->sender)]) {
                ++misordered;
            }
            // Resynchronizes on the number just seen, so a single gap counts once: in 0, 1, 3, 4
            // only the 3 is misordered. An overtaking counts more: 0, 2, 1, 3 gives three.
            nextSequence[std::size_t(sent->sender)] = sent->sequence + 1;
            last = Last::Sent;
            lastSequence = sent->sequence;
        } else if (eventAs<Echoed>(event)) {
            ++echoed;
            last = Last::Echoed;
        } else if (eventAs<Commanded>(event)) {
            ++commanded;
            last = Last::Commanded;
        } else if (eventAs<ReadInterface>(event)) {
            bool onMain = false;
            // The capture by reference relies on runAndWait returning only after the lambda has
            // run. A reaction on another thread is blocked meanwhile, so it goes on only if the
            // main thread processes events.
            MainThread::runAndWait([&onMain] { onMain = MainThread::isCurrent(); });
            interfaceReads += onMain ? 1 : 0;
            last = Last::ReadInterface;
        }
    }
};

// Sends one event, then runs itself once more from inside its own execution.
struct SendTwice {
    bool nested = false;
    void execute(const Ledger&, const std::shared_ptr<StateStore<Ledger>>& core) const {
        core->send(Commanded());
        if (!nested) {
            // Runs a command before its own execution has returned, so a store holding a
            // non-recursive lock across execute would deadlock here. The nested copy ends the
            // recursion, so one outer run gives two Commanded events.
            core->run(SendTwice{true});
        }
    }
};

class CountingMiddleware : public Middleware<Ledger> {
public:
    void process(const Event&, const Ledger&) override { ++seen; }
    std::atomic<int> seen{0};
};

// Fails the run instead of hanging it when the store deadlocks.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock lock(m_mutex);
              // The predicate takes care of spurious wake-ups and of a finish set before the wait
              // began. False means the limit passed with m_finished still unset.
              if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                  std::fprintf(stderr, "state store deadlocked: no progress within the time limit\n");
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            // Changing the flag under the mutex keeps the notification from falling between the
            // waiter's check and its sleep. The lock must be released before the join, since the
            // thread needs the mutex to wake up and return.
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last, so the mutex, the condition and the flag exist before the thread starts using
    // them.
    std::thread m_thread;
};

// Pumps the main thread's events between checks, so queued deliveries and synchronous hops are
// served during the wait. It has no limit of its own and relies on the test's watchdog for that.
void spinUntil(const std::function<bool()>& condition) {
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace

TEST(StateStoreConcurrency, EventsFromManyThreadsAreAppliedOnceInEachSendersOrder) {
    // Declared first, so it is destroyed last and its limit also covers the destruction of the
    // store.
    const Watchdog watchdog(std::chrono::seconds(240));
    auto middleware = std::make_shared<CountingMiddleware>();
    auto store = StateStore<Ledger>::create({}, {middleware});

    // The subscriber hears every state in order and answers every tenth event of a sender with an event of its own.
    QObject owner;
    int statesHeard = 0;
    int lastApplied = -1;
    int skippedOrRepeated = 0;
    bool offMain = false;
    store->subscribe(&owner, [&](const Ledger& state) {
        offMain = offMain || !MainThread::isCurrent();
        if (lastApplied >= 0 && state.applied != lastApplied + 1) {
            ++skippedOrRepeated;
        }
        lastApplied = state.applied;
        ++statesHeard;
        // An echo leads to a state whose last is Echoed, so answers do not set off further
        // answers.
        if (state.last == Last::Sent && state.lastSequence % 10 == 0) {
            store->send(Echoed());
        }
    });

    std::atomic<int> finishedThreads{0};
    std::vector<std::thread> threads;
    for (int sender = 0; sender < senderCount; ++sender) {
        threads.emplace_back([store, sender, &finishedThreads] {
            for (int sequence = 0; sequence < eventsPerSender; ++sequence) {
                store->send(Sent(sender, sequence));
                if (sequence % 25 == 0) {
                    store->send(ReadInterface());
                }
            }
            ++finishedThreads;
        });
    }
    for (int runner = 0; runner < commandThreads; ++runner) {
        threads.emplace_back([store, &finishedThreads] {
            for (int i = 0; i < commandsPerThread; ++i) {
                store->run(SendTwice{});
            }
            ++finishedThreads;
        });
    }

    // In numbers: 50 * 100 = 5000 sent, 50 * 4 = 200 interface reads (after 0, 25, 50 and 75), 50
    // * 10 = 500 echoes and 4 * 50 * 2 = 400 commanded, 6100 in total. The divisions must come out
    // even; otherwise they would have to round up, because number 0 counts too.
    constexpr int sentEvents = senderCount * eventsPerSender;
    constexpr int interfaceReads = senderCount * (eventsPerSender / 25);
    constexpr int echoes = senderCount * (eventsPerSender / 10);
    constexpr int commanded = commandThreads * commandsPerThread * 2;
    constexpr int total = sentEvents + interfaceReads + echoes + commanded;

    // The main thread keeps reading and sending while the other threads apply.
    int mainSent = 0;
    spinUntil([&] {
        (void)store->currentState();
        // The threads may finish before 200 events are sent from here, so the expectations use the
        // actual count.
        if (mainSent < 200) {
            store->send(Commanded());
            ++mainSent;
        }
        return finishedThreads == int(threads.size());
    });
    // Finished threads do not mean delivered states: echoes and deliveries may still be on their
    // way.
    spinUntil([&] { return lastApplied == total + mainSent; });
    for (auto& thread : threads) {
        thread.join();
    }

    const Ledger final = store->currentState();
    EXPECT_EQ(final.applied, total + mainSent);
    EXPECT_EQ(final.misordered, 0);
    EXPECT_EQ(final.nextSequence, std::vector<int>(senderCount, eventsPerSender));
    EXPECT_EQ(final.echoed, echoes);
    EXPECT_EQ(final.commanded, commanded + mainSent);
    EXPECT_EQ(final.interfaceReads, interfaceReads);
    EXPECT_EQ(middleware->seen.load(), total + mainSent);
    EXPECT_EQ(skippedOrRepeated, 0);
    EXPECT_EQ(statesHeard, total + mainSent + 1) << "the first state, then every new one";
    EXPECT_FALSE(offMain);
}

namespace {

struct Blocking : Event {};
struct Later : Event {};

// Copies of this state share the flag and the function through their pointers, so the test can set
// and watch them from its own copy while the store's state reacts.
struct Reacting {
    int blocking = 0;
    int later = 0;
    // Where the test learns that the state is inside its reaction, waiting for the main thread.
    std::shared_ptr<std::atomic<bool>> inReaction = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::function<void()>> hop = std::make_shared<std::function<void()>>();

    void react(const Event& event) {
        if (eventAs<Blocking>(event)) {
            *inReaction = true;
            MainThread::runAndWait(*hop);
            // Counted after the hop, so a state with blocking at 1 proves that the hop has
            // returned.
            ++blocking;
        } else if (eventAs<Later>(event)) {
            ++later;
        }
    }
};

} // namespace

TEST(StateStoreConcurrency, CurrentStateAndSendNeverWaitForAReactingState) {
    const Watchdog watchdog(std::chrono::seconds(60));
    auto store = StateStore<Reacting>::create({});
    const Reacting initial = store->currentState();
    // -1 tells a hop that never ran from one that read 0.
    int blockingSeenInHop = -1;
    *initial.hop = [&] {
        // Reading the store from the hop, as an interface read may, finds the state from before the reaction.
        blockingSeenInHop = store->currentState().blocking;
        store->send(Later());
    };

    std::thread sender([store] { store->send(Blocking()); });
    // Yields without processing events: serving the hop here would let the reaction finish before
    // the checks below.
    while (!*initial.inReaction) {
        std::this_thread::yield();
    }
    // The reaction now waits for the main thread, which has not served it yet.
    EXPECT_EQ(store->currentState().blocking, 0);
    store->send(Later());
    EXPECT_EQ(store->currentState().later, 0) << "queued behind the reacting event, not applied in between";

    // Two Later events are due, the one sent above and the one from the hop, which gets to run
    // once events are processed here.
    spinUntil([&] { return store->currentState().later == 2; });
    sender.join();
    EXPECT_EQ(blockingSeenInHop, 0);
    EXPECT_EQ(store->currentState().blocking, 1);
}

TEST(StateStoreConcurrency, ASubscriberJoiningWhileStatesWaitForDeliveryNeverGoesBack) {
    struct Counter {
        int total = 0;
        void react(const Event& event) { total += eventAs<Later>(event) ? 1 : 0; }
    };
    auto store = StateStore<Counter>::create({});
    // Applied on another thread: their deliveries wait in the main thread's queue.
    std::thread sender([store] {
        for (int i = 0; i < 3; ++i) {
            store->send(Later());
        }
    });
    sender.join();

    QObject owner;
    std::vector<int> heard;
    // The subscriber starts at total 3. Deliveries still queued for 1, 2 and 3 hold nothing newer
    // and must not reach it, hence 3, 4 and not 3, 1, 2, 3, 4.
    store->subscribe(&owner, [&heard](const Counter& state) { heard.push_back(state.total); });
    QCoreApplication::processEvents();
    store->send(Later());
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<int>{3, 4}));
}
