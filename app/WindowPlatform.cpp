/*
 * Ties a run to its window, clock, screenshot and input recording. Start looks up the systems,
 * opens a window if one is needed and puts callbacks into the RunContext; the main loop then paces
 * a frame, runs it and calls AfterFrame, and calls BeforeShutdown once at the end. The callbacks
 * hold `this`, so the object must stay in place until the loop is over. Failures after Start are
 * kept in `_error`, which RunGame reads last.
 */
#include "app/WindowPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fmt/core.h>

#include "app/RunContext.h"
#include "app/WindowDebugView.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"

namespace bladeline {
namespace {

constexpr double kMaxFrameTime = 0.1;  // a longer stall (a dragged window) counts as this much
constexpr int kMinimisedFps = 20;      // how often a minimised game still runs
constexpr int kDefaultFpsCap = 60;

// Unset and empty both give the fallback; other values count as on unless they are exactly "0",
// "false" or "off".
bool EnvFlag(const char* name, bool fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    return std::string(v) != "0" && std::string(v) != "false" && std::string(v) != "off";
}

// Text that is not a whole number from 0 to 1000 gives the fallback. An overflow needs no test of
// its own, as strtol then returns a value far outside the range.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return (*end == '\0' && n >= 0 && n <= 1000) ? static_cast<int>(n) : fallback;
}

// The last frame of a headless run given in frames or seconds (as the main loop counts them),
// or -1 when only the run itself knows (a replay's end, 60 s of game time).
long LastHeadlessFrame(const Options& options) {
    long frames = options.frames ? *options.frames : -1;
    if (options.seconds) {
        long n = 0;
        // Adds up frame times just as the main loop does, with the same tolerance, because a
        // division could round to a different count. 0.5 s at 0.25 s a frame counts 2 frames, so
        // the last is frame 1.
        for (double unscaled = 0; unscaled + 1e-9 < *options.seconds; unscaled += options.fixedDt)
            ++n;
        frames = frames < 0 ? n : std::min(frames, n);
    }
    return frames > 0 ? frames - 1 : -1;
}

// The steady clock does not jump when the system time is changed.
double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool WindowPlatform::Start(engine::World& world, const Options& options, bool windowed,
                           RunContext& context, std::string& error) {
    _world = &world;
    _context = &context;
    _options = options;
    _windowed = windowed;
    // Either system may be null, and the code below checks before using it.
    _render = world.GetSystem<engine::RenderSystem>();
    _input = world.GetSystem<engine::InputSystem>();
    _fpsCap = options.fpsCap ? *options.fpsCap : EnvInt("BLADELINE_FPS_CAP", kDefaultFpsCap);

    const bool wantsScreenshot = !options.screenshotPath.empty();
    // A headless run without a screenshot opens no window at all.
    if (_render && (windowed || wantsScreenshot)) {
        engine::WindowSettings settings;
        settings.offscreen = !windowed;
        // A flag wins over the environment setting of the same name.
        settings.gles = options.gles || EnvFlag("BLADELINE_GLES", false);
        settings.vsync = windowed && !options.noVsync && EnvFlag("BLADELINE_VSYNC", true);
        settings.fullscreen =
            windowed && (options.fullscreen || EnvFlag("BLADELINE_FULLSCREEN", false));
        settings.width = engine::Screen::kDefaultWidth;
        settings.height = engine::Screen::kDefaultHeight;
        auto window = engine::Window::Open(settings, error);
        if (!window) return false;
        if (!_render->AttachWindow(std::move(window), error)) return false;
        if (wantsScreenshot) {
            // Headless, only the captured frame needs drawing; the last one is known when the
            // run is given in frames or seconds.
            long& at = _captureAt;
            // `at` is a reference, so the frame chosen here is the one AfterFrame and
            // BeforeShutdown test later. It stays -1 when the last frame cannot be known ahead, as
            // in a windowed run; frames are then captured as they come and the latest is written
            // at shutdown.
            at = options.screenshotAt;
            if (at < 0 && !windowed) at = LastHeadlessFrame(options);
            if (at >= 0)
                _render->CaptureFrame(at);
            else
                _render->CaptureEveryFrame(true);
            _render->DrawCapturesOnly(!windowed);
        }
    }
    if (_input) {
        _input->SetLive(windowed);
        if (!options.recordPath.empty() && !_input->StartRecording(options.recordPath)) {
            error = "cannot write the recording " + options.recordPath;
            return false;
        }
    }
    if (windowed) {
        world.AddSystem<WindowDebugView>(world);
        // Left unset in a headless run, which makes the main loop step by the fixed frame time.
        context.waitForNextFrame = [this] { return WaitForNextFrame(); };
    }
    context.afterFrame = [this](long frame) { AfterFrame(frame); };
    context.beforeShutdown = [this] { BeforeShutdown(); };
    return true;
}

double WindowPlatform::WaitForNextFrame() {
    const engine::Window* window = _render ? _render->GetWindow() : nullptr;
    // A frame rate set by the game wins over the configured cap. A cap of 0, possible through the
    // environment variable, means no waiting unless the window is minimised.
    int cap = engine::Time::TargetFrameRate() > 0 ? engine::Time::TargetFrameRate() : _fpsCap;
    if (window && window->IsMinimized())
        cap = cap > 0 ? std::min(cap, kMinimisedFps) : kMinimisedFps;
    double now = NowSeconds();
    // A negative time marks the first call; dating the previous frame back by one fixed step gives
    // that first frame an ordinary length.
    if (_lastFrameTime < 0) _lastFrameTime = now - _options.fixedDt;
    if (cap > 0) {
        // With a cap of 50 and the last frame at 10.000 s, the next is due at 10.020 s, so a call
        // at 10.005 s sleeps 15 ms. The clock is read again afterwards because a sleep can run
        // over.
        const double due = _lastFrameTime + 1.0 / cap;
        if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
        now = NowSeconds();
    }
    const double measured = std::clamp(now - _lastFrameTime, 0.0, kMaxFrameTime);
    // Stores the real time, not the clamped one, so time lost in a stall is dropped rather than
    // caught up later.
    _lastFrameTime = now;
    // A recorded run steps by the fixed frame time, so that its replay is exact.
    return _options.recordPath.empty() ? measured : _options.fixedDt;
}

void WindowPlatform::AfterFrame(long frame) {
    const engine::Window* window = _render ? _render->GetWindow() : nullptr;
    // Only asks the main loop to stop, so that BeforeShutdown still runs and finishes the
    // recording and the screenshot.
    if (window && window->CloseRequested()) _context->wantsQuit = true;
    if (_captureAt >= 0 && frame == _captureAt && !_screenshotWritten) WriteScreenshot();
}

void WindowPlatform::BeforeShutdown() {
    if (_input) _input->StopRecording();
    if (_options.screenshotPath.empty()) return;
    if (_captureAt < 0 && !_screenshotWritten) WriteScreenshot();
    // An earlier error is kept, since it tells the real cause. This message is for a run that
    // stopped too soon, such as 300 frames with frame 500 asked for.
    if (!_screenshotWritten && _error.empty())
        _error = fmt::format("no screenshot written: the run ended before frame {}", _captureAt);
}

bool WindowPlatform::WriteScreenshot() {
    const engine::Image* image = _render ? _render->Captured() : nullptr;
    if (!image) {
        _error = "no screenshot written: nothing was drawn (a minimised window?)";
        return false;
    }
    std::string error;
    if (!image->WritePng(_options.screenshotPath, error)) {
        _error = "cannot write the screenshot " + error;
        return false;
    }
    _screenshotWritten = true;
    // RunGame prints the summary at the end of its closing line, hence the leading semicolon.
    _context->summary += fmt::format("; screenshot of frame {}: {}", _render->CapturedFrame(),
                                     _options.screenshotPath);
    return true;
}

}  // namespace bladeline
