/*
 * Checks how predicates are combined and in which order they are asked. Probes with fixed answers
 * count their calls, which shows that a join or a fold stops as soon as its result is settled. The
 * remaining tests cover plain closures as operands, text matching by canonical equivalence, and
 * one predicate shared by several threads.
 */
#include "Utilities/Predicate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tarrowin {
namespace {

// A predicate that gives a fixed answer and counts how often it was asked.
struct Probe {
    bool answer;
    // Shared so that the copies made while joining predicates all count in the place the test
    // reads.
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    Predicate<int> predicate() const {
        // Copies both members into the closure, so the predicate doesn't depend on the probe
        // staying alive.
        return Predicate<int>([answer = answer, calls = calls](const int&) {
            ++*calls;
            return answer;
        });
    }
};

TEST(PredicateTest, JoinsStopAtTheFirstAnswerThatSettlesThem) {
    struct Case {
        const char* join;
        bool left;
        bool right;
        bool expected;
        // How often the right side is asked: 0 when the left answer settles the join, otherwise 1.
        // For andNot, a false left side settles it, and a true one leaves the result to the
        // opposite of the right side.
        int rightCalls;
    };
    const Case cases[] = {
        {"and", false, true, false, 0},   {"and", true, false, false, 1},   {"and", true, true, true, 1},
        {"or", true, false, true, 0},     {"or", false, true, true, 1},     {"or", false, false, false, 1},
        {"andNot", true, true, false, 1}, {"andNot", true, false, true, 1}, {"andNot", false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.join << ' ' << c.left << ' ' << c.right);
        const Probe left{c.left};
        const Probe right{c.right};
        const std::string join = c.join;
        const auto joined = join == "and"  ? left.predicate().andAlso(right.predicate())
                            : join == "or" ? left.predicate().orElse(right.predicate())
                                           : left.predicate().andNot(right.predicate());
        EXPECT_EQ(joined.test(0), c.expected);
        EXPECT_EQ(*left.calls, 1);
        EXPECT_EQ(*right.calls, c.rightCalls);
    }
}

TEST(PredicateTest, ClosuresJoinLikePredicates) {
    const auto positive = Predicate<int>([](const int& value) { return value > 0; });
    const auto even = [](const int& value) { return value % 2 == 0; };
    EXPECT_TRUE(positive.andAlso(even).test(4));
    EXPECT_FALSE(positive.andAlso(even).test(3));
    // -2 isn't positive, so the result comes from the closure on the right; -3 fails both.
    EXPECT_TRUE(positive.orElse(even).test(-2));
    EXPECT_FALSE(positive.orElse(even).test(-3));
}

TEST(PredicateTest, MatchAllAndAnyFoldTheListInOrder) {
    for (const auto& fold : {&Predicate<int>::matchAll, &Predicate<int>::matchAny}) {
        // With no predicates, both folds pass every value. For matchAny this differs from the
        // usual rule that any of nothing is false, so an empty list of conditions filters nothing
        // out.
        EXPECT_TRUE(fold({}).test(42));

        const Probe only{false};
        EXPECT_FALSE(fold({only.predicate()}).test(1));
        EXPECT_EQ(*only.calls, 1);
    }

    // The false answer in the middle settles matchAll, so the third probe is never asked.
    const Probe p{true}, q{false}, r{true};
    EXPECT_FALSE(Predicate<int>::matchAll({p.predicate(), q.predicate(), r.predicate()}).test(0));
    EXPECT_EQ(*q.calls, 1);
    EXPECT_EQ(*r.calls, 0);

    // Here the true answer in the middle settles matchAny. The last check leaves it out, and two
    // false answers give false.
    const Probe s{false}, t{true}, u{false};
    EXPECT_TRUE(Predicate<int>::matchAny({s.predicate(), t.predicate(), u.predicate()}).test(0));
    EXPECT_EQ(*t.calls, 1);
    EXPECT_EQ(*u.calls, 0);
    EXPECT_FALSE(Predicate<int>::matchAny({s.predicate(), u.predicate()}).test(0));
}

TEST(PredicateTest, ContainsIsCaseSensitiveAndMatchesCanonicalEquivalents) {
    struct Case {
        QString value;
        QString text;
        bool expected;
    };
    // An empty search text matches nothing, not even an empty string, unlike QString::contains. A
    // precomposed é and an e followed by a combining accent match each other in both directions,
    // but a plain e doesn't match é.
    const Case cases[] = {
        {"name", "filename.txt", true},
        {"name", "FileName.txt", false},
        {"", "filename.txt", false},
        {"", "", false},
        {QString::fromUtf8("caf\u00e9"), QString::fromUtf8("my cafe\u0301 notes"), true},
        {QString::fromUtf8("cafe\u0301"), QString::fromUtf8("my caf\u00e9 notes"), true},
        {"e", QString::fromUtf8("caf\u00e9"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " in " + c.text.toStdString());
        EXPECT_EQ(Predicate<QString>::contains(c.value).test(c.text), c.expected);
    }
}

TEST(PredicateTest, AlwaysTruePassesEveryValue) {
    EXPECT_TRUE(Predicate<QString>::alwaysTrue().test(QString()));
    EXPECT_TRUE(Predicate<QString>::alwaysTrue().test(QStringLiteral("x")));
}

// Testing must not alter the predicate, since all threads use the same object without a lock.
TEST(PredicateTest, OneSharedPredicateIsTestedFromManyThreads) {
    const auto shared = Predicate<QString>::matchAll(
        {Predicate<QString>::contains(QStringLiteral("txt")), Predicate<QString>::contains(QStringLiteral("file"))});
    std::atomic<int> passed = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&] {
            for (int index = 0; index < 1000; ++index) {
                // The first name contains both parts and must add 1; the second lacks "file" and
                // must add nothing. A wrong pass would lower the sum, so 8 threads with 1000
                // rounds each must end at exactly 8000.
                passed += shared.test(QStringLiteral("file%1.txt").arg(index)) ? 1 : 0;
                passed -= shared.test(QStringLiteral("other%1.txt").arg(index)) ? 1 : 0;
            }
        });
    }
    // All threads must finish before the sum is read and before the objects they hold by reference
    // go away.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(passed, 8000);
}

} // namespace
} // namespace tarrowin
