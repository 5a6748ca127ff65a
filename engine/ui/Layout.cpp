/*
 * Computes where interface elements land on the screen. LayOutCanvas adds an entry for the canvas
 * itself, then LayOutChildren recurses depth first, building each element's placement from its
 * parent's entry. A placement pairs a rectangle in the element's own space with a matrix from that
 * space to the screen, so rotation and scale pass down through matrix products, while anchors work
 * on the parent's unrotated rectangle.
 */
#include "engine/ui/Layout.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

glm::mat3 Translation(const glm::vec2& t) {
    glm::mat3 m(1.0f);
    // glm matrices are stored by column, so the third column holds the offset.
    m[2] = glm::vec3(t, 1);
    return m;
}

// The columns are the rotated axes, each stretched by its own scale, so a point is scaled first
// and then rotated.
glm::mat3 RotationScale(float degrees, const glm::vec2& scale) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0);
    return m;
}

float RollDegrees(const Transform& t) {
    // The z part of the Euler angles, read back in [0, 360); small angles near 360 are fine.
    return t.LocalEulerAngles().z;
}

void LayOutChildren(SceneObject& object, int parentIndex, const glm::vec2& screenSize,
                    Canvas& canvas, std::vector<LayoutEntry>& out) {
    for (Transform* childTransform : object.GetTransform().Children()) {
        SceneObject& child = childTransform->GetObject();
        // Skipping the object skips its whole subtree as well.
        if (!child.ActiveInHierarchy()) continue;
        LayoutEntry entry;
        entry.object = &child;
        entry.canvas = &canvas;
        entry.parent = parentIndex;
        entry.rect = child.GetComponent<RectTransform>();
        // This refers into `out`, so it must not be used after the push_back below, which may move
        // the entries.
        const Placement& parent = out[static_cast<size_t>(parentIndex)].placement;
        if (entry.rect) {
            const glm::vec3 scale = childTransform->LocalScale() * entry.rect->visualScale;
            entry.placement = ChildPlacement(parent, RectSettings::Of(*entry.rect),
                                             RollDegrees(*childTransform), glm::vec2(scale));
        } else {
            entry.placement = parent;
        }
        // The entry goes in before the recursion, so its index is the parent index of the
        // children.
        out.push_back(entry);
        LayOutChildren(child, static_cast<int>(out.size()) - 1, screenSize, canvas, out);
    }
}

}  // namespace

glm::vec2 Placement::ToScreen(const glm::vec2& p) const {
    return glm::vec2(toScreen * glm::vec3(p, 1));
}

glm::vec2 Placement::ToLocal(const glm::vec2& screen) const {
    return glm::vec2(glm::inverse(toScreen) * glm::vec3(screen, 1));
}

RectSettings RectSettings::Of(const RectTransform& r) {
    return {r.anchorMin, r.anchorMax, r.anchoredPosition, r.sizeDelta, r.pivot};
}

// With a parent 400 wide starting at 0, anchors 0 to 1, sizeDelta -20 and pivot 0.5, the width is
// 380 and the pivot lands at 200.
ChildPlace PlaceInParent(const Rect& parent, const RectSettings& child) {
    const glm::vec2 anchorLow = parent.min + child.anchorMin * parent.size;
    const glm::vec2 anchorHigh = parent.min + child.anchorMax * parent.size;
    ChildPlace place;
    place.size = (child.anchorMax - child.anchorMin) * parent.size + child.sizeDelta;
    place.pivotPosition =
        anchorLow + (anchorHigh - anchorLow) * child.pivot + child.anchoredPosition;
    return place;
}

Placement CanvasPlacement(const Canvas& canvas, const glm::vec2& screenSize) {
    Placement p;
    const float scale = canvas.ScaleFactorFor(screenSize);
    p.toScreen = glm::mat3(1.0f);
    p.toScreen[0][0] = scale;
    p.toScreen[1][1] = scale;
    // Dividing by the scale gives canvas units: 1080 pixels at scale 2 are 540 units wide.
    p.local = Rect{{0, 0}, screenSize / scale};
    p.valid = true;
    return p;
}

Placement ChildPlacement(const Placement& parent, const RectSettings& child, float rotationDegrees,
                         const glm::vec2& scale) {
    const ChildPlace place = PlaceInParent(parent.local, child);
    Placement p;
    p.toScreen =
        parent.toScreen * Translation(place.pivotPosition) * RotationScale(rotationDegrees, scale);
    // The element's own origin is its pivot, so that it turns and scales about it; size 100 with
    // pivot 0.5 runs from -50 to 50.
    p.local = Rect{-child.pivot * place.size, place.size};
    p.valid = parent.valid;
    return p;
}

void LayOutCanvas(Canvas& canvas, const glm::vec2& screenSize, std::vector<LayoutEntry>& out) {
    LayoutEntry root;
    root.object = &canvas.GetObject();
    root.canvas = &canvas;
    root.placement = CanvasPlacement(canvas, screenSize);
    out.push_back(root);
    LayOutChildren(canvas.GetObject(), static_cast<int>(out.size()) - 1, screenSize, canvas, out);
}

}  // namespace engine::ui
