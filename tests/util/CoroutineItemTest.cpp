/*
 * Checks routines wrapped as items that can be started, stopped, continued and chained. Each
 * routine logs three entries with a one-frame wait between them, so the log shows in which frame
 * and order the steps ran. Frames pass only through tw.Step, and a start runs its first step
 * without one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"
#include "util/CoroutineChainItem.h"
#include "util/CoroutineItem.h"

using testing_support::TestWorld;
using Log = std::vector<std::string>;

namespace {

struct Host : engine::Behaviour {};

// Logs "<name> 0", waits a frame, "<name> 1", waits a frame, "<name> end".
StepRoutine Steps(Log& log, std::string name) {
    // The name is taken by value, so the suspended routine owns its copy; the log is a reference
    // and must outlive the routine's last step.
    log.push_back(name + " 0");
    co_await engine::NextFrame();
    log.push_back(name + " 1");
    co_await engine::NextFrame();
    log.push_back(name + " end");
}

// Members initialise in declaration order, and host is created from tw, so tw has to stay first.
struct Fixture {
    TestWorld tw;
    Host& host = *tw.Create("Host").AddComponent<Host>();
    Log log;
};

TEST(CoroutineItemTest, StopThenStartContinuesWhereTheRoutineStopped) {
    Fixture f;
    CoroutineItem item(f.host, Steps(f.log, "a"), true);
    EXPECT_EQ(f.log, Log{"a 0"}) << "the first step runs inside the start";
    EXPECT_TRUE(item.IsRunning());
    item.Stop();
    // Three frames pass without an entry: a stopped item keeps its place but does not advance.
    f.tw.Step(3);
    EXPECT_EQ(f.log, Log{"a 0"});
    item.Start();
    EXPECT_EQ(f.log, (Log{"a 0", "a 1"})) << "continues at once after the wait it was in";
    f.tw.Step();
    EXPECT_EQ(f.log.back(), "a end");

    CoroutineItem copy(item);
    EXPECT_FALSE(copy.Coroutine().Valid()) << "a copy is not running";
    // Passing false leaves the routine unstarted, so "b 0" is missing and the log still holds only
    // the three entries of "a".
    CoroutineItem never(f.host, Steps(f.log, "b"), false);
    never.Stop();  // never started: nothing
    EXPECT_EQ(f.log.size(), 3u);
}

TEST(CoroutineItemTest, ChainRunsEachRoutineAfterThePreviousEnds) {
    Fixture f;
    auto head = std::make_shared<CoroutineChainItem>(f.host, Steps(f.log, "a"), true);
    auto second =
        std::make_shared<CoroutineItem>(f.host, Steps(f.log, "b"), true);  // started by its maker
    // Each Then call here gives back the item just added, so tail is the "c" item and its parent
    // is second. The link to the parent does not own it: after head.reset() second's parent reads
    // as null, while the local variable still holds second.
    auto tail =
        head->Then(second)->Then(std::make_shared<CoroutineItem>(f.host, Steps(f.log, "c"), false));
    head.reset();  // the running chain keeps itself
    ASSERT_NE(tail->ParrentCoroutine(), nullptr);
    EXPECT_EQ(tail->ParrentCoroutine()->ParrentCoroutine(), nullptr)
        << "a head held by nobody is gone";
    EXPECT_EQ(f.log, (Log{"a 0", "b 0"}));
    // Frame one logs "a 1". Frame two logs "a end" and, in the same frame, "b 1": b's wait is over
    // as soon as its turn comes.
    f.tw.Step(2);  // a ends, b continues from where its maker's start left it
    EXPECT_EQ(f.log, (Log{"a 0", "b 0", "a 1", "a end", "b 1"}));
    // Three frames suffice because "c 0" runs in the frame that logs "b end"; "c 1" and "c end"
    // take the other two.
    f.tw.Step(3);
    EXPECT_EQ(f.log, (Log{"a 0", "b 0", "a 1", "a end", "b 1", "b end", "c 0", "c 1", "c end"}));
}

TEST(CoroutineItemTest, ThenTwiceKeepsOnlyTheLastSuccessor) {
    Fixture f;
    auto head = std::make_shared<CoroutineChainItem>(f.host, Steps(f.log, "a"), true);
    head->Then(std::make_shared<CoroutineItem>(f.host, Steps(f.log, "b"), false));
    // Replaces "b" before it has had a turn, so it never logs anything.
    head->Then(std::make_shared<CoroutineItem>(f.host, Steps(f.log, "c"), false));
    f.tw.Step(5);
    EXPECT_EQ(f.log, (Log{"a 0", "a 1", "a end", "c 0", "c 1", "c end"}));
}

TEST(CoroutineItemTest, StoppingTheHeadOrLosingTheOwnerEndsTheChain) {
    {
        Fixture f;
        auto head = std::make_shared<CoroutineChainItem>(f.host, Steps(f.log, "a"), true);
        head->Then(std::make_shared<CoroutineItem>(f.host, Steps(f.log, "b"), false));
        // Stopping the head is not the same as its ending: the successor is not started, however
        // many frames follow.
        head->Stop();
        f.tw.Step(5);
        EXPECT_EQ(f.log, Log{"a 0"});
    }
    {
        Fixture f;
        auto head = std::make_shared<CoroutineChainItem>(f.host, Steps(f.log, "a"), true);
        head->Then(std::make_shared<CoroutineItem>(f.host, Steps(f.log, "b"), false));
        f.host.GetObject().SetActive(false);
        f.tw.Step(5);
        EXPECT_EQ(f.log, Log{"a 0"});
    }
}

}  // namespace
