#pragma once
// TestAdOverlay: draws the test ad network on top of everything: the strip of the test banner at
// the bottom, and the full-screen test interstitial card with its countdown and close button.
//
// Draw is an overlay pass body: call it inside a Dear ImGui frame (between the interface
// module's NewFrame and Render), once per drawn frame, with the drawable's size. Without an
// ImGui context it only passes the size on to the card's layout. Pressing the drawn close
// button closes the card like a press on the card's close rectangle.

namespace engine {

class TestAdNetwork;

class TestAdOverlay {
public:
    static void Draw(TestAdNetwork& network, int width, int height);
};

}  // namespace engine
