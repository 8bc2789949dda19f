#include "FindWindow/SearchEngineFixture.h"
#include "FindWindow/Search/SearchQueue.h"

#include <QSet>

#include <thread>

namespace tarrowin {
namespace {

using namespace testing;

// Run under the thread sanitizer too: walks, readers and the store on many threads at once.
class SearchEngineConcurrencyTest : public SearchEngineFixture {
protected:
    void SetUp() override {
        SearchEngineFixture::SetUp();
        for (int top = 0; top < 6; ++top) {
            const QByteArray topName = "t" + QByteArray::number(top);
            folder(topName);
            for (int sub = 0; sub < 8; ++sub) {
                const QByteArray subName = topName + "/s" + QByteArray::number(sub);
                folder(subName);
                for (int item = 0; item < 12; ++item)
                    file(subName + "/f" + QByteArray::number(item));
            }
        }
    }
    static constexpr int items = 6 + 6 * 8 + 6 * 8 * 12;
};

TEST_F(SearchEngineConcurrencyTest, TwoWindowsSearchingAtOnceEachFindEveryItemOnceInTheSameOrder) {
    auto first = storeFor({pathOf("")}, SearchDescriptor());
    auto second = storeFor({pathOf("")}, SearchDescriptor());
    SearchRecorder firstRecorder(first);
    SearchRecorder secondRecorder(second);
    first->run(ExecuteSearch());
    second->run(ExecuteSearch());
    ASSERT_TRUE(firstRecorder.waitForCompletions());
    ASSERT_TRUE(secondRecorder.waitForCompletions());
    const std::vector<Path> found = firstRecorder.found(firstRecorder.starts.back());
    EXPECT_EQ(found.size(), size_t(items));
    EXPECT_EQ(QSet<Path>(found.begin(), found.end()).size(), qsizetype(items));
    EXPECT_EQ(secondRecorder.found(secondRecorder.starts.back()), found);
}

TEST_F(SearchEngineConcurrencyTest, ASearchStartedAfterATerminationHoldsOnlyItsOwnResults) {
    auto store = storeFor({pathOf("t0"), pathOf("t1"), pathOf("t2"), pathOf("t3")}, SearchDescriptor());
    std::mutex mutex;
    std::vector<Path> heldAtCompletion;
    const auto detach = store->attach([&](const Event& event, const FindWindowState& state) {
        if (eventAs<SearchCompleted>(event) && state.currentSearch &&
            state.currentSearch->identity == eventAs<SearchCompleted>(event)->search) {
            const std::lock_guard lock(mutex);
            heldAtCompletion = state.currentSearch->results.all();
        }
    });
    SearchRecorder recorder(store);
    store->run(ExecuteSearch());
    store->send(SearchTerminated(false));
    store->run(ExecuteSearch());
    ASSERT_TRUE(recorder.waitForCompletions(2));
    detach();
    const quint64 later = recorder.starts.back();
    const std::vector<Path> own = recorder.found(later);
    const std::lock_guard lock(mutex);
    EXPECT_EQ(heldAtCompletion, own);
    EXPECT_EQ(own.size(), size_t(4 * (8 + 8 * 12)));
    for (int wait = 0; wait < 500 && store->currentState().currentSearch; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(store->currentState().currentSearch.has_value());
}

TEST(SearchQueueConcurrencyTest, RunsAtMostItsLimitAtOnceAndTheRestInTurn) {
    // Its threads wait for work for the life of the process, as the shared queues' do.
    auto* queue = new SearchQueue("test-queue", 3);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int mostAtOnce = 0;
    int finished = 0;
    bool release = false;
    for (int job = 0; job < 10; ++job) {
        queue->start([&] {
            std::unique_lock lock(mutex);
            mostAtOnce = std::max(mostAtOnce, ++running);
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            --running;
            ++finished;
            changed.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return running == 3; }));
    release = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return finished == 10; }));
    EXPECT_EQ(mostAtOnce, 3);
}

} // namespace
} // namespace tarrowin
