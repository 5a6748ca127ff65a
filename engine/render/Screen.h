#pragma once
// Screen: the size of the window (or of the headless screen) in pixels.
// The default is portrait 9:16, 540 x 960; headless runs use it unless told otherwise, so
// replay pointer positions mean the same thing in every run.

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    // Set by the window when it opens or is resized (and by tests).
    static void SetSize(int width, int height);
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
};

}  // namespace engine
