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
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(store->currentState().total, 5);
}
