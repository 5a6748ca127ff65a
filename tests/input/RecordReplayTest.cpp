// Recording and replaying: live SDL events (pushed into SDL's queue, as a window would deliver
// them) are recorded, and the recording replayed into a fresh world gives the same trace; the
// same pump hands window events to the window.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceText.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;

// Writes what the input looks like to game code, every frame.
class InputProbe : public engine::Behaviour {
protected:
    // Each frame adds one trace event holding the whole visible input state, so two runs with
    // equal traces gave game code the same input frame by frame.
    void Update() override {
        engine::Value touches = engine::Value::Array{};
        // The order of the touches is part of the trace, so a replay that lists the fingers
        // differently would also fail the comparison.
        for (const engine::Touch& t : Input::Touches())
            touches.AsArray().push_back(engine::Value::MakeArray(
                {t.finger, t.position.x, t.position.y, t.down, t.held, t.up}));
        engine::Trace::Event("input", engine::Value::MakeObject({{"down", Input::PointerDown()},
                                                                 {"held", Input::PointerHeld()},
                                                                 {"up", Input::PointerUp()},
                                                                 {"x", Input::PointerPosition().x},
                                                                 {"y", Input::PointerPosition().y},
                                                                 {"w", Input::KeyHeld("w")},
                                                                 {"touches", touches}}));
    }
};

// SDL_PushEvent copies the event into the queue, so the local variable may go out of scope. Fields
// not set here stay zero.
void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
void PushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}
void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
// SDL reports touch positions normalised to the range 0 to 1, not in pixels, and the finger id is
// an arbitrary number chosen by the device.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory, which TearDown deletes with all its contents.
        dir = fs::path(::testing::TempDir()) / ("bladeline-input-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(RecordReplayTest, ARecordedLiveRunReplaysToTheSameTrace) {
    const fs::path recording = dir / "recorded.jsonl";
    std::vector<std::string> liveTrace;
    {
        // The inner scope destroys the live world before the replaying one is built, so nothing
        // but the recording file and the copied trace passes between them.
        testing_support::TestWorld tw;
        auto& input = tw.World().AddSystem<engine::InputSystem>(tw.World());
        input.SetLive(true);
        // Recording starts before the first step, so the recorded frame numbers begin at 0 and
        // line up with the replay loop below.
        ASSERT_TRUE(input.StartRecording(recording.string()));
        tw.Create("Probe").AddComponent<InputProbe>();
        // What a person does over a few frames, as SDL would report it.
        const std::vector<std::function<void()>> script = {
            [] { PushMouseMotion(100, 200); },
            [] { PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200); },
            [] {
                PushMouseMotion(110, 210);
                PushMouseMotion(130, 260);
                PushKey(SDL_KEYDOWN, SDLK_w);
            },
            [] {},
            [] {
                PushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
            },  // a second finger: not the primary
            [] {
                PushMouseButton(SDL_MOUSEBUTTONUP, 131, 261);
                PushFinger(SDL_FINGERUP, 77, 0.5f, 0.3f);
            },
            [] {
                PushMouseButton(SDL_MOUSEBUTTONDOWN, 5, 5);
                PushMouseButton(SDL_MOUSEBUTTONUP, 6, 6);
            },
            [] { PushKey(SDL_KEYUP, SDLK_w); },
            [] {},
        };
        // Events are pushed before the step, so the pump of that same frame picks them up. The
        // index of a script entry is thus its frame number.
        for (const auto& step : script) {
            step();
            tw.Step();
        }
        // The recording is closed before it is loaded, and the trace is copied out while its world
        // still exists.
        input.StopRecording();
        liveTrace = tw.TraceLines();
    }
    engine::ReplayFile replay;
    std::string error;
    ASSERT_TRUE(replay.Load(recording.string(), error)) << error;
    // The script pushes eleven SDL events; merging the two moves of frame 2 leaves ten to record.
    EXPECT_GT(replay.EventCount(), 8u);

    testing_support::TestWorld tw;
    tw.World().AddSystem<engine::InputSystem>(tw.World());
    tw.Create("Probe").AddComponent<InputProbe>();
    // Nine frames, one for each script entry. The probe writes on every frame, so the empty last
    // frame counts too and another total would make the traces differ in length.
    for (int64_t frame = 0; frame < 9; ++frame)
        tw.World().RunFrame(tw.FrameTime(), replay.EventsFor(frame));
    EXPECT_EQ(tw.TraceLines(), liveTrace);
    // The two moves of frame 2 were merged into the last one.
    ASSERT_EQ(replay.EventsFor(2).size(), 2u);
    // Only the later move, to x 130, is kept; the one to 110 never reaches the recording. The key
    // press follows it in its original order.
    EXPECT_EQ(replay.EventsFor(2)[0].x, 130);
    EXPECT_EQ(replay.EventsFor(2)[1].key, "w");
}

TEST_F(RecordReplayTest, ATouchIsThePrimaryPointerOnlyWhenNothingElseIsDown) {
    testing_support::TestWorld tw;
    auto& input = tw.World().AddSystem<engine::InputSystem>(tw.World());
    input.SetLive(true);
    // Lists the held fingers only, because a finger released this frame still appears in Touches.
    auto fingers = [] {
        std::vector<int> out;
        for (const engine::Touch& t : Input::Touches())
            if (t.held) out.push_back(t.finger);
        return out;
    };
    PushFinger(SDL_FINGERDOWN, 88, 0.5f, 0.5f);
    tw.Step();
    EXPECT_TRUE(Input::PointerDown());
    // With a window of 540 by 960 pixels, 0.5 of each side gives 270 and 480.
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(270, 480))
        << "normalised touch positions in window pixels";
    PushFinger(SDL_FINGERDOWN, 99, 0.1f, 0.1f);
    tw.Step();
    // SDL's ids 88 and 99 are mapped to the small numbers 0 and 1 in order of arrival.
    EXPECT_EQ(fingers(), (std::vector<int>{0, 1}));
    // Finger 88 frees number 0 in the same frame in which 100 arrives. As 99 is still down, the
    // new touch gets 2 and not the freed 0.
    PushFinger(SDL_FINGERUP, 88, 0.5f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 100, 0.2f, 0.2f);
    tw.Step();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(fingers(), (std::vector<int>{1, 2}))
        << "a touch while another is down is not the primary";
    // The mouse button takes the primary pointer even though fingers 1 and 2 are still down.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 3, 4);
    tw.Step();
    EXPECT_TRUE(Input::PointerDown()) << "the left button is the primary pointer";
}

TEST_F(RecordReplayTest, TheExecutableRecordsTheInputItReplays) {
    const fs::path in = dir / "in.jsonl", out = dir / "out.jsonl";
    // The input covers frames with no events, two events in one frame, a fractional coordinate and
    // a finger other than 0, all of which have to survive the round trip.
    const std::string lines = R"({"frame":2,"pointer":"down","x":10,"y":20})"
                              "\n"
                              R"({"frame":3,"key":"w","state":"down"})"
                              "\n"
                              R"({"frame":3,"pointer":"move","x":12.5,"y":21})"
                              "\n"
                              R"({"frame":5,"pointer":"up","x":12.5,"y":21,"finger":2})"
                              "\n"
                              R"({"frame":6,"key":"w","state":"up"})"
                              "\n";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the executable opens it.
    std::ofstream(in) << lines;
    // Paths are quoted for the shell because they may contain spaces. Ten frames reach past the
    // last event, which is on frame 6.
    const std::string cmd = std::string("\"") + BLADELINE_EXE +
                            "\" --headless --frames 10 --data-dir \"" + (dir / "data").string() +
                            "\" --replay \"" + in.string() + "\" --record \"" + out.string() +
                            "\" 2>&1";
    const int status = std::system(cmd.c_str());
    // On POSIX std::system returns a wait status, not the exit code, so it has to be unpacked; a
    // run ended by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    engine::ReplayFile given, recorded;
    std::string error;
    ASSERT_TRUE(given.Load(in.string(), error)) << error;
    ASSERT_TRUE(recorded.Load(out.string(), error)) << error;
    ASSERT_EQ(recorded.EventCount(), given.EventCount()) << test_support::ReadTextFile(out);
    for (int64_t frame = 0; frame <= given.LastFrame(); ++frame) {
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(recorded.EventsFor(frame).size(), given.EventsFor(frame).size());
        // Comparing the serialised lines checks every field the file format writes, without
        // needing an equality operator on events.
        for (size_t i = 0; i < given.EventsFor(frame).size(); ++i)
            EXPECT_EQ(engine::ReplayFile::ToLine(frame, recorded.EventsFor(frame)[i]),
                      engine::ReplayFile::ToLine(frame, given.EventsFor(frame)[i]));
    }
}

}  // namespace

namespace {

TEST(WindowEventsTest, ThePumpRoutesResizeMinimiseAndCloseToTheWindow) {
    engine::WindowSettings settings;
    // No visible window is needed, as the window events are pushed by hand.
    settings.offscreen = true;
    std::string error;
    auto window = engine::Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    testing_support::TestWorld tw;
    auto& input = tw.World().AddSystem<engine::InputSystem>(tw.World());
    input.SetLive(true);
    // SDL carries the new width and height in data1 and data2; the other window events leave them
    // at 0.
    auto push = [](Uint8 kind, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.data1 = w;
        e.window.data2 = h;
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280);
    tw.Step();
    EXPECT_EQ(engine::Screen::Width(), 720);
    EXPECT_EQ(engine::Screen::Height(), 1280);
    push(SDL_WINDOWEVENT_MINIMIZED);
    tw.Step();
    EXPECT_TRUE(window->IsMinimized());
    // Restoring must clear the minimised flag without being taken for a close request, which is
    // checked before the real one is sent.
    push(SDL_WINDOWEVENT_RESTORED);
    tw.Step();
    EXPECT_FALSE(window->IsMinimized());
    EXPECT_FALSE(window->CloseRequested());
    push(SDL_WINDOWEVENT_CLOSE);
    tw.Step();
    EXPECT_TRUE(window->CloseRequested());
    // The screen size is static and would stay 720 by 1280 for later tests in this process, so the
    // default is put back.
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

}  // namespace
