#pragma once
// TestAdOverlay: draws the test ad network on top of everything, as an overlay pass: the strip of
// the test banner at the bottom, and the full-screen test interstitial card with its countdown
// and close button.
//
// It draws on the foreground draw list of the engine's Dear ImGui frame (ImGuiHost), so it covers
// the interface's windows; it begins that frame itself in a world without an interface. Desktop GL
// only (on GLES it logs once and draws nothing). Without GL (hasGl false) it only passes the
// drawable's size on to the card's layout, so hit testing matches what would be drawn. Main thread
// only.

namespace engine {

class TestAdNetwork;
struct OverlayFrame;

class TestAdOverlay {
public:
    // The overlay order of the pass: after the interface's overlays.
    static constexpr int kOrder = 1000;

    static void Draw(TestAdNetwork& network, const OverlayFrame& frame);
    // Lets go of the engine's ImGui context (the last user's release frees it).
    static void Shutdown();
};

}  // namespace engine
