#pragma once
// TestAdOverlay: draws the test ad network on top of everything, as an overlay pass: the strip of
// the test banner at the bottom, and the full-screen test interstitial card with its countdown
// and close button.
//
// It draws with a Dear ImGui context of its own (so it needs nothing of the interface module's
// frame) through ImGui's OpenGL 3 backend, on a desktop GL context only (on GLES it logs once and
// draws nothing). Without GL (hasGl false) it only passes the drawable's size on to the card's
// layout, so hit testing matches what would be drawn. Main thread only.

namespace engine {

class TestAdNetwork;
struct OverlayFrame;

class TestAdOverlay {
public:
    // The overlay order of the pass: after the interface's overlays.
    static constexpr int kOrder = 1000;

    static void Draw(TestAdNetwork& network, const OverlayFrame& frame);
    // Releases the ImGui context (and its GL objects while their GL context is still current).
    static void Shutdown();
};

}  // namespace engine
