#pragma once
// Where an interface element of a scene file sits on the screen, worked out from the file's
// RectTransforms the way the interface lays them out: each rectangle is placed in its parent's
// by its anchors, pivot, anchored position and size delta (canvas units, y up), and the canvas
// scales its reference resolution to the screen by its width/height match. Used to press a
// button where a player would see it.

#include <string>

#include "engine/core/Value.h"

namespace app_e2e {

struct ScreenRect {
    double x = 0, y = 0, width = 0, height = 0;  // window pixels, origin top left
    double CentreX() const { return x + width / 2; }
    double CentreY() const { return y + height / 2; }
    bool Contains(double px, double py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

// The rectangle of the object at `path` ("Canvas/WinScreen/Next") in the scene document;
// false when the path names no object under a canvas.
bool FindScreenRect(const engine::Value& scene, const std::string& path, double screenWidth,
                    double screenHeight, ScreenRect& out);

}  // namespace app_e2e
