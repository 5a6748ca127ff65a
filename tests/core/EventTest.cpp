/*
 * Checks listener order, removal by token and changes made during a raise for the plain event,
 * then the ranges and repeatability of seeded random draws, and last the event whose listeners
 * belong to a world. Listeners append strings to a local vector, so one comparison shows both
 * which of them ran and in what order. The world event is a global, and its test depends on the
 * scopes in which the worlds are built and destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/WorldEvent.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(EventTest, ListenersRunInSubscriptionOrderAndUnsubscribeByToken) {
    engine::Event<int> e;
    std::vector<std::string> calls;
    e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Raise(1);
    e.Unsubscribe(b);
    e.Unsubscribe(b);  // stale: ignored
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
}

TEST(EventTest, ARaiseCallsTheListenersItHadWhenItBegan) {
    engine::Event<> e;
    std::vector<std::string> calls;
    engine::EventToken second;
    e.Subscribe([&] {
        calls.push_back("first");
        e.Unsubscribe(second);                          // still called by this raise
        e.Subscribe([&] { calls.push_back("late"); });  // first called by the next raise
    });
    // The first listener captures the token by reference, so by the time of the raise it sees the
    // value assigned here.
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.Raise();
    // The first raise added one late listener; this raise adds another that is not called yet, so
    // "late" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(RandomTest, SameSeedSameDrawsAndBothEndsReachable) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float x = a.Range(-1.0f, 1.0f);
        // Both generators draw exactly once per pass; an extra draw from either would shift its
        // sequence and break the equality.
        EXPECT_EQ(x, b.Range(-1.0f, 1.0f));
        if (x != c.Range(-1.0f, 1.0f)) differs = true;
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
    }
    EXPECT_TRUE(differs);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = a.RangeInt(3, 5);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
        sawMin |= v == 3;
        sawMax |= v == 5;
    }
    EXPECT_TRUE(sawMin && sawMax) << "integer draws include both ends";
    EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}

}  // namespace

namespace {

engine::WorldEvent<int> g_worldEvent;

TEST(WorldEventTest, ListenersBelongToTheirWorldAndGoWithIt) {
    std::vector<std::string> calls;
    {
        testing_support::TestWorld first;
        g_worldEvent.Subscribe([&](int n) { calls.push_back("first " + std::to_string(n)); });
        g_worldEvent.Raise(1);
        {
            testing_support::TestWorld nested;
            EXPECT_EQ(g_worldEvent.ListenerCount(), 0u) << "another world starts clean";
            g_worldEvent.Subscribe([&](int n) { calls.push_back("nested " + std::to_string(n)); });
            g_worldEvent.Raise(2);
        }
        // With the nested world gone, its listener no longer runs and the outer world's listener
        // is reached again.
        g_worldEvent.Raise(3);
    }
    testing_support::TestWorld later;
    EXPECT_EQ(g_worldEvent.ListenerCount(), 0u);
    g_worldEvent.Raise(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "nested 2", "first 3"}));
}

}  // namespace
