#pragma once
// Overlay passes: how the interface and debug overlays draw on top of the 3D scene.
// The renderer calls every pass after the scene, in order of `order` (then of adding), with
// the GL context current and the viewport set to the whole drawable. With the null backend
// (headless without a screenshot) passes are still called with `hasGl` false, so layout and
// input handling run the same way; they must not issue GL calls then.

#include <functional>

namespace engine {

struct OverlayFrame {
    int width = 0;  // drawable size in pixels
    int height = 0;
    bool hasGl = false;
};

using OverlayPass = std::function<void(const OverlayFrame&)>;

class OverlayHook {
public:
    // Returns an id for Remove.
    static int Add(OverlayPass pass, int order = 0);
    static void Remove(int id);
    // Called by the renderer. A pass added during the run runs in it when its place (order,
    // then adding) comes after the running pass's; a pass removed before its turn does not run.
    static void RunAll(const OverlayFrame& frame);
};

}  // namespace engine
