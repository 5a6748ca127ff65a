/*
 * Checks the order in which the static State machine and the LocalState template call into their
 * states. The test states append to g_calls as they run, and a test compares that log with the
 * expected sequence. State and g_calls outlive a single test, so the fixture resets both before
 * each one. Within a test the log is cleared between steps, so an expected list covers only the
 * calls since the last clear.
 */
#include <gtest/gtest.h>

#include "game/LocalState.h"
#include "game/State.h"
#include "tests/support/TestWorld.h"

// States at namespace scope, so their text is their plain class name.
static std::vector<std::string> g_calls;

class Recording : public State {
public:
    // Stays 0 unless the parameters hold "value", which lets a test tell a fresh object from a
    // reused one.
    int value = 0;

protected:
    void OnStart() override { g_calls.push_back(ToString() + ".OnStart"); }
    void OnEnd() override { g_calls.push_back(ToString() + ".OnEnd"); }
    void OnPause() override { g_calls.push_back(ToString() + ".OnPause"); }
    void OnResume() override { g_calls.push_back(ToString() + ".OnResume"); }

public:
    void SetParametrs(const StateParams& p) override {
        g_calls.push_back(ToString() + ".SetParametrs");
        // any_cast throws std::bad_any_cast unless the entry holds exactly an int, so tests pass
        // plain int literals.
        if (auto it = p.find("value"); it != p.end()) value = std::any_cast<int>(it->second);
    }
};
class TestStateA : public Recording {
public:
    // Logging the construction shows whether it falls before or after the previous state's OnEnd.
    TestStateA() { g_calls.push_back("new TestStateA"); }
};
class TestStateB : public Recording {
public:
    TestStateB() { g_calls.push_back("new TestStateB"); }
};

// Implements only the required interface, so the machine has to skip parameters and pause calls
// for it.
struct TestPlain : ISubState {
    void OnStart() override { g_calls.push_back("TestPlain.OnStart"); }
    void OnEnd() override { g_calls.push_back("TestPlain.OnEnd"); }
};
struct TestFull : ISubState, ISubStateWithParams, ISubStateWithPause {
    void OnStart() override { g_calls.push_back("TestFull.OnStart"); }
    void OnEnd() override { g_calls.push_back("TestFull.OnEnd"); }
    void SetParametrs(const StateParams&) override { g_calls.push_back("TestFull.SetParametrs"); }
    void OnPause() override { g_calls.push_back("TestFull.OnPause"); }
    void OnResume() override { g_calls.push_back("TestFull.OnResume"); }
};

namespace {

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        State::ResetMachine();
        g_calls.clear();
        State::OnStateChanged.Subscribe([this] { ++changes; });
    }
    // The world is a fixture member, so it still exists while this reset runs.
    void TearDown() override { State::ResetMachine(); }
    testing_support::TestWorld tw;  // the state machine's listeners belong to a world
    int changes = 0;
};

using Calls = std::vector<std::string>;

TEST_F(StateTest, StartEndsTheCurrentTestStateBeforeCreatingTheNext) {
    EXPECT_EQ(State::CurrentText(), "No State");
    State::Start<TestStateA>();
    EXPECT_EQ(g_calls, (Calls{"new TestStateA", "TestStateA.OnStart"}));
    g_calls.clear();
    State::Start<TestStateB>(StateParams{{"value", 7}});
    // Parameters arrive between construction and OnStart, so OnStart can already use them.
    EXPECT_EQ(g_calls, (Calls{"TestStateA.OnEnd", "new TestStateB", "TestStateB.SetParametrs",
                              "TestStateB.OnStart"}));
    EXPECT_EQ(std::static_pointer_cast<Recording>(State::CurState)->value, 7);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(State::CurrentText(), "TestStateB");
}

TEST_F(StateTest, StartingTheSameClassAgainMakesAFreshObject) {
    State::Start<TestStateA>(StateParams{{"value", 3}});
    State::Start<TestStateA>();
    EXPECT_EQ(std::static_pointer_cast<Recording>(State::CurState)->value, 0);
}

TEST_F(StateTest, PauseParksAndResumeRestoresWithoutEndingTheTopState) {
    State::Start<TestStateA>();
    g_calls.clear();
    State::Pause<TestStateB>();
    EXPECT_TRUE(State::IsPause());
    EXPECT_EQ(g_calls, (Calls{"TestStateA.OnPause", "new TestStateB", "TestStateB.OnStart"}));
    // One change from Start and one from Pause.
    EXPECT_EQ(changes, 2);
    g_calls.clear();
    State::Resume();
    EXPECT_FALSE(State::IsPause());
    // TestStateB is dropped without an OnEnd entry; only the parked state hears about the resume.
    EXPECT_EQ(g_calls, (Calls{"TestStateA.OnResume"}));
    EXPECT_EQ(changes, 2) << "Resume raises no change";
    EXPECT_EQ(State::CurrentText(), "TestStateA");

    g_calls.clear();
    State::Resume();  // nothing parked
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(State::IsPause());
}

TEST_F(StateTest, PauseOnAnEmptyMachineOnlyStarts) {
    State::Pause<TestStateA>();
    // With no current state there is nothing to park, so Pause acts like Start and a later Resume
    // leaves TestStateA in place.
    EXPECT_FALSE(State::IsPause());
    State::Resume();
    EXPECT_EQ(State::CurrentText(), "TestStateA") << "nothing was parked";
}

TEST_F(StateTest, LocalStateCallsOptionalInterfacesOnlyWhenImplemented) {
    LocalState<ISubState> machine;
    EXPECT_EQ(machine.ToString(), "No State");
    machine.Start<TestPlain>(StateParams{{"x", 1}});
    machine.Pause<TestFull>(StateParams{{"x", 1}});
    machine.Resume();
    EXPECT_EQ(g_calls, (Calls{"TestPlain.OnStart", "TestFull.SetParametrs", "TestFull.OnStart"}))
        << "Plain gets neither SetParametrs, OnPause nor OnResume";
    // After Resume the current state is TestPlain again, which lacks the pause interface, so the
    // lookup gives null.
    EXPECT_EQ(machine.GetInterface<ISubStateWithPause>(), nullptr);
    EXPECT_NE(machine.GetInterface<TestPlain>(), nullptr);

    g_calls.clear();
    machine.Start<TestFull>();
    machine.Pause<TestPlain>();
    machine.Resume();
    // Start ends the TestPlain left over from the first half, while the TestPlain put on top by
    // Pause goes without OnEnd.
    EXPECT_EQ(g_calls, (Calls{"TestPlain.OnEnd", "TestFull.OnStart", "TestFull.OnPause",
                              "TestPlain.OnStart", "TestFull.OnResume"}));
    EXPECT_EQ(machine.ToString(), "TestFull");
}

}  // namespace
