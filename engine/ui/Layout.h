#pragma once
// Layout: the maths that places interface elements, and the walk that lays out a canvas in
// drawing order. Screen space here is window pixels with y up (origin at the lower left).

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;

struct RectSettings {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 pivot{0.5f};
    static RectSettings Of(const RectTransform& rect);
};

// Where a child's pivot lands in its parent's space, and its size (see RectTransform.h).
struct ChildPlace {
    glm::vec2 pivotPosition{0.0f};
    glm::vec2 size{0.0f};
};
ChildPlace PlaceInParent(const Rect& parent, const RectSettings& child);

// The placement of a canvas's own rectangle (lower left at the origin).
Placement CanvasPlacement(const Canvas& canvas, const glm::vec2& screenSize);
// A child's placement from its parent's: rotation in degrees about z, scale in x and y.
Placement ChildPlacement(const Placement& parent, const RectSettings& child, float rotationDegrees,
                         const glm::vec2& scale);

// Window pixels (y down) and screen space (y up) for a screen of height `screenHeight`.
inline glm::vec2 WindowToScreen(const glm::vec2& p, float screenHeight) {
    return {p.x, screenHeight - p.y};
}
inline glm::vec2 ScreenToWindow(const glm::vec2& p, float screenHeight) {
    return {p.x, screenHeight - p.y};
}

// One laid-out element: an object below a canvas (its RectTransform, or null when it has none
// and so takes its parent's rectangle).
struct LayoutEntry {
    SceneObject* object = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    Placement placement;
    int parent = -1;  // index of the parent's entry, -1 for the canvas's own
};

// Appends the canvas and every active object below it, parents first, children in order.
void LayOutCanvas(Canvas& canvas, const glm::vec2& screenSize, std::vector<LayoutEntry>& out);

}  // namespace engine::ui
