/*
 * Walks a slash-separated path through a scene document and turns the named object's layout into
 * window pixels. The first part picks a root object, which must carry a Canvas; its scale fixes
 * the root rectangle in canvas units. Each further part descends one child, and Place derives that
 * child's rectangle from its parent's, so the steps must run from the root down. Only the final
 * rectangle is converted to pixels, with y turned over.
 */
#include "tests/app_e2e/CanvasLayout.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace app_e2e {
using engine::Value;

namespace {

struct Vec2 {
    double x = 0, y = 0;
};

// A rectangle in canvas units, y up, origin at the canvas's bottom left.
struct CanvasRect {
    Vec2 min, size;
};

const Value* Component(const Value& object, const std::string& type) {
    const Value* components = object.Find("components");
    if (!components) return nullptr;
    for (const Value& c : components->AsArray())
        if (c.Find("type")->AsString() == type) return &c;
    return nullptr;
}

// A field absent from the file takes the caller's fallback; one that is present must be an array
// of at least two numbers.
Vec2 Field(const Value& component, const char* name, Vec2 fallback) {
    const Value* v = component.Find(name);
    if (!v) return fallback;
    return {v->AsArray()[0].AsDouble(), v->AsArray()[1].AsDouble()};
}

double Field(const Value& component, const char* name, double fallback) {
    const Value* v = component.Find(name);
    return v ? v->AsDouble() : fallback;
}

const Value* Child(const Value& object, const std::string& name) {
    const Value* children = object.Find("children");
    if (!children) return nullptr;
    for (const Value& c : children->AsArray())
        if (c.Find("name")->AsString() == name) return &c;
    return nullptr;
}

CanvasRect Place(const CanvasRect& parent, const Value& rectTransform) {
    const Vec2 anchorMin = Field(rectTransform, "anchorMin", Vec2{0.5, 0.5});
    const Vec2 anchorMax = Field(rectTransform, "anchorMax", Vec2{0.5, 0.5});
    const Vec2 pivot = Field(rectTransform, "pivot", Vec2{0.5, 0.5});
    const Vec2 position = Field(rectTransform, "anchoredPosition", Vec2{});
    const Vec2 delta = Field(rectTransform, "sizeDelta", Vec2{100, 100});
    // The size delta adds to the span between the anchors. In a parent 1080 wide, anchors 0 and 1
    // with delta -40 give 1040; equal anchors give a span of 0, so the delta is the whole width.
    const Vec2 size{(anchorMax.x - anchorMin.x) * parent.size.x + delta.x,
                    (anchorMax.y - anchorMin.y) * parent.size.y + delta.y};
    // The pivot sits at the anchors' point for the pivot, moved by the anchored position.
    const Vec2 at{
        parent.min.x + parent.size.x * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) +
            position.x,
        parent.min.y + parent.size.y * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) +
            position.y};
    // Steps back from the pivot to the lower left corner: a pivot of 0.5 at x 540 with width 1040
    // gives 540 - 520 = 20.
    return {{at.x - pivot.x * size.x, at.y - pivot.y * size.y}, size};
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
    return parts;
}

}  // namespace

bool FindScreenRect(const Value& scene, const std::string& path, double screenWidth,
                    double screenHeight, ScreenRect& out) {
    const std::vector<std::string> parts = Split(path);
    const Value* object = nullptr;
    for (const Value& o : scene.Find("objects")->AsArray())
        if (!parts.empty() && o.Find("name")->AsString() == parts[0]) object = &o;
    const Value* canvas = object ? Component(*object, "Canvas") : nullptr;
    if (!canvas) return false;
    // The canvas scale blends the width and the height ratios logarithmically.
    const Vec2 reference = Field(*canvas, "referenceResolution", Vec2{screenWidth, screenHeight});
    const double match = Field(*canvas, "matchWidthOrHeight", 0.5);
    // Blending logarithms multiplies powers of the ratios: with ratios 0.5 and 1 and a match of
    // 0.5 the scale is about 0.71, not the average 0.75.
    const double scale = std::exp((1 - match) * std::log(screenWidth / reference.x) +
                                  match * std::log(screenHeight / reference.y));
    CanvasRect rect{{0, 0}, {screenWidth / scale, screenHeight / scale}};
    for (size_t i = 1; i < parts.size(); ++i) {
        object = Child(*object, parts[i]);
        if (!object) return false;
        // An object without a RectTransform passes its parent's rectangle on to its children
        // unchanged.
        if (const Value* rt = Component(*object, "RectTransform")) rect = Place(rect, *rt);
    }
    // The window's y is the distance from the top to the upper edge. At scale 0.5 on a height of
    // 960, a rectangle from 100 to 300 gets y 960 - 150 = 810 and height 100.
    out = {rect.min.x * scale, screenHeight - (rect.min.y + rect.size.y) * scale,
           rect.size.x * scale, rect.size.y * scale};
    return true;
}

}  // namespace app_e2e
