/*
 * Exercises routines written as coroutines: when their steps run, what ends them, and what waiting
 * costs. Starting a routine runs it up to its first co_await inside the call; tw.Step() then
 * advances frames, which resume the routines that are due. The routines report progress through
 * references to the test's locals. Those locals are declared before the TestWorld, because C++
 * destroys locals in reverse order and a routine ended at shutdown may still write to them. The
 * final test depends on the replaced global operator new, which counts allocations for the whole
 * program.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/routine/RoutineRunner.h"
#include "engine/routine/Scheduler.h"
#include "tests/support/TestWorld.h"

using engine::Routine;
using engine::Scheduler;
using engine::WaitSeconds;
using testing_support::TestWorld;

namespace {

struct Host : engine::Behaviour {};

Routine Steps(std::vector<std::string>& log, float wait) {
    log.push_back("first");
    co_await engine::NextFrame();
    log.push_back("next frame");
    co_await WaitSeconds(wait);
    log.push_back("waited");
}

TEST(RoutineTest, FirstStepRunsInsideTheStartCall) {
    std::vector<std::string> log;
    TestWorld tw;
    Scheduler::Run(Steps(log, 0.1f));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    tw.Step();
    EXPECT_EQ(log.back(), "next frame");
}

// The wait starts in the frame that resumes after NextFrame, and that frame does not count. With
// dt 0.1 and a wait of 0.25, the frames after it reach 0.1, 0.2 and 0.3; the third is the first at
// or past 0.25, so the count is 3.
TEST(RoutineTest, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    struct Case {
        double dt;
        float seconds;
        int framesUntilDone;  // frames after the one that passed NextFrame
    } cases[] = {
        {0.1, 0.25f, 3},  // 0.1, 0.2, 0.3
        {0.1, 0.2f, 2},   // exactly on a frame boundary
        {0.1, 0.0f, 1},   // a zero wait still lasts until the next frame
        {1.0 / 60, 1.0f, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " wait " << c.seconds);
        std::vector<std::string> log;
        TestWorld tw;
        tw.SetFrameTime(c.dt);
        Scheduler::Run(Steps(log, c.seconds));
        tw.Step();  // resumes after NextFrame and starts the wait
        int frames = 0;
        // The cap turns a wait that never ends into a failed comparison instead of a hung test.
        while (log.back() != "waited" && frames < 1000) {
            tw.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilDone);
    }
}

TEST(RoutineTest, TimeScaleZeroHoldsTimedWaitsButNotFrameWaits) {
    std::vector<std::string> log;
    TestWorld tw;
    Scheduler::Run(Steps(log, 0.05f));
    engine::Time::SetTimeScale(0);
    tw.Step(20);
    EXPECT_EQ(log.back(), "next frame");
    engine::Time::SetTimeScale(1);
    // At the default 1/60 s a frame, 0.05 s takes three frames, so four are enough once time moves
    // again.
    tw.Step(4);
    EXPECT_EQ(log.back(), "waited");
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await engine::NextFrame();
    log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    co_await Child(log);
    log.push_back("parent after child");
    co_await Child(log);
    log.push_back("parent end");
}

TEST(RoutineTest, AwaitingARoutineRunsItAndContinuesWhenItEnds) {
    std::vector<std::string> log;
    TestWorld tw;
    auto handle = Scheduler::Run(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    tw.Step();
    // One step does three things: it resumes the first child, lets the parent go on as soon as
    // that child ends, and runs the second child up to its own co_await. Two children therefore
    // cost two steps, with no extra frame between them.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end",
                                             "parent after child", "child start"}));
    tw.Step();
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_FALSE(Scheduler::IsRunning(handle));
    EXPECT_EQ(tw.World().Routines().Count(), 0u);
}

// Lives inside the coroutine's frame, so its destructor shows the moment the routine's locals are
// destroyed. The flag it points to must outlive the routine.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

// The loop has no exit, so the routine ends only from outside. The tick count is one for the start
// call plus one for each frame that resumes it.
Routine Forever(int& ticks, bool& destroyed) {
    Guard guard{&destroyed};
    while (true) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

TEST(RoutineTest, HostedRoutinesEndWithDeactivationAndDestructionButNotWithDisabling) {
    int ticks = 0;
    bool destroyed = false;
    TestWorld tw;
    engine::SceneObject& o = tw.Create("Host");
    Host* host = o.AddComponent<Host>();
    host->StartRoutine(Forever(ticks, destroyed));
    tw.Step(2);
    // One tick inside StartRoutine and one for each of the two frames.
    EXPECT_EQ(ticks, 3);
    host->SetEnabled(false);
    tw.Step();
    EXPECT_EQ(ticks, 4) << "disabling the behaviour does not stop its routines";
    o.SetActive(false);
    EXPECT_TRUE(destroyed) << "deactivation ends the routine at once, destroying its locals";
    tw.Step();
    EXPECT_EQ(ticks, 4);

    o.SetActive(true);
    destroyed = false;
    host->StartRoutine(Forever(ticks, destroyed));
    tw.World().Destroy(o);
    // The flag is read after a full step, so the test does not require Destroy to end the routine
    // within the call.
    tw.Step();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(tw.World().Routines().Count(), 0u);
}

TEST(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
    int ticks = 0;
    bool destroyed = false;
    TestWorld tw;
    engine::SceneObject& o = tw.Create("Host");
    Host* host = o.AddComponent<Host>();
    o.SetActive(false);
    EXPECT_FALSE(host->StartRoutine(Forever(ticks, destroyed)).Valid());
    EXPECT_EQ(ticks, 0);
}

TEST(RoutineTest, StopRoutineAndKillByTag) {
    int a = 0, b = 0, c = 0;
    bool da = false, db = false, dc = false;
    TestWorld tw;  // after the counters: its shutdown still ends routine c
    auto ha = Scheduler::Run(Forever(a, da), "_Attack7");
    Scheduler::Run(Forever(b, db), "_Attack7");
    Scheduler::Run(Forever(c, dc), "_Attack8");
    Scheduler::KillAll("_Attack7");
    EXPECT_TRUE(da && db);
    EXPECT_FALSE(dc);
    EXPECT_FALSE(Scheduler::IsRunning(ha));
    tw.Step();
    // Routine a ticked once, in its start call, and was killed before the step. Routine c has the
    // other tag, so it also ticked in the step.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 2);
}

Routine StopsItself(Host& host, int& after) {
    host.StopAllRoutines();
    ++after;  // the current step completes; the routine ends at its next co_await
    co_await engine::NextFrame();
    ++after;
}

TEST(RoutineTest, ARoutineStoppedWhileRunningEndsAtItsNextAwait) {
    int after = 0;
    TestWorld tw;
    Host* host = tw.Create("Host").AddComponent<Host>();
    host->StartRoutine(StopsItself(*host, after));
    tw.Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(tw.World().Routines().Count(), 0u);
}

TEST(RoutineTest, DelayedActionsRunOnceAtTheirTime) {
    int fired = 0, nextFrame = 0;
    TestWorld tw;
    tw.SetFrameTime(0.1);
    Scheduler::After(0.3f, [&] { ++fired; });
    Scheduler::AfterNextFrame([&] { ++nextFrame; });
    tw.Step();
    EXPECT_EQ(nextFrame, 1);
    EXPECT_EQ(fired, 0);
    tw.Step(2);
    // At 0.1 s a frame the third step reaches 0.3 s. The five steps that follow show that neither
    // action repeats.
    EXPECT_EQ(fired, 1);
    tw.Step(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(nextFrame, 1);
}

// Counts allocations made through the global operator new, to show waiting is free.
size_t g_allocations = 0;

}  // namespace

// Replacement functions must be declared at global scope, hence the break in the unnamed
// namespace. A request for zero bytes asks malloc for one, because malloc(0) may return null,
// which would be taken for a failure here.
void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The standard library's temporary buffers use the nothrow form: it must pair with free too.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
// Memory from the replaced operator new comes from malloc, so it has to go back through free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

Routine LongWait() {
    co_await WaitSeconds(1000.0f);
}

TEST(RoutineTest, WaitingRoutinesAllocateNothingPerFrame) {
    TestWorld tw;
    tw.Create("Behaviour").AddComponent<Host>();
    for (int i = 0; i < 1000; ++i) Scheduler::Run(LongWait());
    tw.Step(2);
    // Taken after two steps, so starting the routines and their first frames is not counted. The
    // 1000 s waits are still pending after the 100 measured frames.
    const size_t before = g_allocations;
    tw.Step(100);
    EXPECT_EQ(g_allocations, before);
}

}  // namespace
