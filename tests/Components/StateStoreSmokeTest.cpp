/*
 * Checks the basic contract of the state store from a single thread: a subscriber hears the
 * current state first and then each new one, and a middleware sees an event together with the
 * state before it. The counter state adds up amounts, so the expected lists are running sums.
 */
#include "Components/StateStore.h"

#include <gtest/gtest.h>

using namespace tarrowin;

namespace {
struct Added : Event {
    int amount;
    explicit Added(int value) : amount(value) {}
};
struct Counter {
    int total = 0;
    void react(const Event& event) {
        if (auto* added = eventAs<Added>(event)) {
            total += added->amount;
        }
    }
};
} // namespace

TEST(StateStoreSmoke, SubscriberHearsCurrentStateThenEveryNewState) {
    auto store = StateStore<Counter>::create({});
    std::vector<int> seen;
    QObject owner;
    store->subscribe(&owner, [&seen](const Counter& state) { seen.push_back(state.total); });
    store->send(Added(2));
    store->send(Added(3));
    // The test processes no events itself, so the states have to arrive before send returns: 0 on
    // subscribing, then 0 + 2, then 2 + 3.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(store->currentState().total, 5);
}

namespace {
class Recorder : public Middleware<Counter>, public Subscriber<Counter> {
public:
    void process(const Event& event, const Counter& state) override {
        if (auto* added = eventAs<Added>(event)) {
            processed.push_back({added->amount, state.total});
        }
    }
    void update(const Counter& state) override { updates.push_back(state.total); }
    std::vector<std::pair<int, int>> processed;
    std::vector<int> updates;
};
} // namespace

TEST(StateStoreSmoke, MiddlewaresAndSubscribersAreHeldWeaklyAndMiddlewaresDetach) {
    auto kept = std::make_shared<Recorder>();
    auto gone = std::make_shared<Recorder>();
    auto store = StateStore<Counter>::create({}, {kept});
    auto detached = std::make_shared<Recorder>();
    // The conversion picks the role, since a Recorder is both a middleware and a subscriber.
    const auto detach = store->attach(std::weak_ptr<Middleware<Counter>>(detached));
    store->attach(std::weak_ptr<Middleware<Counter>>(gone));
    store->subscribe(std::weak_ptr<Subscriber<Counter>>(kept));
    store->subscribe(std::weak_ptr<Subscriber<Counter>>(gone));
    // Drops the test's only strong reference, so the sends below meet expired registrations and
    // must pass over them.
    gone.reset();

    store->send(Added(1));
    detach();
    store->send(Added(2));

    // Each pair is an amount and the total before it was added: 1 onto 0, then 2 onto 1.
    EXPECT_EQ(kept->processed, (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
    EXPECT_EQ(detached->processed, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(kept->updates, (std::vector<int>{0, 1, 3}));
}
