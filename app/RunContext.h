#pragma once
// What the main loop shares with the systems it installs.

#include <functional>
#include <string>

namespace bladeline {

struct RunContext {
    bool windowed = false;   // a real window (else headless)
    bool wantsQuit = false;  // set by the window when it is closed
    // Called with the frame number after each frame is drawn (screenshots hook in here).
    std::function<void(long frame)> afterFrame;
    // Called once the loop ends, before the world shuts down.
    std::function<void()> beforeShutdown;
    // Paces a windowed run to the target frame rate and returns the measured frame time.
    std::function<double()> waitForNextFrame;
    std::string summary;  // extra words for the end-of-run line (e.g. the screenshot path)
};

}  // namespace bladeline
