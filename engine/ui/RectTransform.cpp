/*
 * Places an element on the screen and converts between window pixels and its parent's space.
 * Placements are not cached: each query walks up to the nearest enabled canvas and multiplies back
 * down, using the same Layout functions as the full canvas walk. The component also remembers one
 * Image and one Text on its object, kept up to date as graphics are enabled and disabled.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

glm::vec2 CurrentScreen() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

}  // namespace

// The search starts at the element's own object, so a canvas on the same object counts.
Canvas* RectTransform::GetCanvas() const {
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* canvas = t->GetObject().GetComponent<Canvas>(); canvas && canvas->Enabled())
            return canvas;
    return nullptr;
}

RectTransform* RectTransform::ParentRect() const {
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        // The canvas is tested before the RectTransform, so a RectTransform on the canvas's own
        // object is not returned as a parent; callers then take the canvas's rectangle instead.
        if (t->GetObject().GetComponent<Canvas>()) return nullptr;
        if (auto* rect = t->GetObject().GetComponent<RectTransform>()) return rect;
    }
    return nullptr;
}

Placement RectTransform::CurrentPlacement() const {
    return PlacementFor(CurrentScreen());
}

// The canvas's own object is left out of the chain, since CanvasPlacement already covers it.
Placement RectTransform::PlacementFor(const glm::vec2& screenSize) const {
    // The chain from the canvas down to this element.
    std::vector<const Transform*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (auto* c = t->GetObject().GetComponent<Canvas>(); c && c->Enabled()) {
            canvas = c;
            break;
        }
        chain.push_back(t);
    }
    if (!canvas) return {};
    Placement p = CanvasPlacement(*canvas, screenSize);
    // The chain was gathered from the element upwards, so it is read backwards: each placement
    // needs its parent's first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const RectTransform* rect = (*it)->GetObject().GetComponent<RectTransform>();
        // An object without a RectTransform adds nothing, its transform included, just as
        // LayOutChildren hands such an object its parent's placement.
        if (!rect) continue;
        const glm::vec3 scale = (*it)->LocalScale() * rect->visualScale;
        p = ChildPlacement(p, RectSettings::Of(*rect), (*it)->LocalEulerAngles().z,
                           glm::vec2(scale));
    }
    return p;
}

// The corners run lower left, upper left, upper right, lower right as seen before rotation, and
// each is transformed on its own, so a rotated element gives its true outline.
std::array<glm::vec2, 4> RectTransform::WindowCorners() const {
    const Placement p = CurrentPlacement();
    const Rect r = p.local;
    const float h = static_cast<float>(Screen::Height());
    return {ScreenToWindow(p.ToScreen(r.min), h),
            ScreenToWindow(p.ToScreen({r.min.x, r.Max().y}), h),
            ScreenToWindow(p.ToScreen(r.Max()), h),
            ScreenToWindow(p.ToScreen({r.Max().x, r.min.y}), h)};
}

bool RectTransform::ContainsWindowPoint(const glm::vec2& windowPixel) const {
    const Placement p = CurrentPlacement();
    if (!p.valid) return false;
    // The point is brought into the element's own space, where the rectangle is axis-aligned, so
    // the test also holds for rotated and scaled elements.
    return p.local.Contains(
        p.ToLocal(WindowToScreen(windowPixel, static_cast<float>(Screen::Height()))));
}

glm::vec2 RectTransform::AnchoredPositionAt(const glm::vec2& windowPixel) const {
    // Where the pivot would be with anchoredPosition zero, in the parent's space.
    Placement parent;
    if (RectTransform* p = ParentRect()) {
        parent = p->CurrentPlacement();
    } else if (Canvas* c = GetCanvas()) {
        parent = CanvasPlacement(*c, CurrentScreen());
    } else {
        // With neither a parent nor a canvas to measure against, the present value is returned
        // unchanged.
        return anchoredPosition;
    }
    RectSettings settings = RectSettings::Of(*this);
    settings.anchoredPosition = glm::vec2(0.0f);
    const glm::vec2 zero = PlaceInParent(parent.local, settings).pivotPosition;
    const glm::vec2 wanted =
        parent.ToLocal(WindowToScreen(windowPixel, static_cast<float>(Screen::Height())));
    // Both points are in the parent's space. If the anchors put the pivot at x 200 and the pixel
    // falls at x 250, the result is 50.
    return wanted - zero;
}

// Solves the size formula of PlaceInParent for sizeDelta. Stretched across a parent 300 wide, a
// width of 280 gives -20; with equal anchors sizeDelta is simply the size. With no parent or
// canvas the parent's size counts as zero.
void RectTransform::SetSize(const glm::vec2& size) {
    const RectTransform* parent = ParentRect();
    glm::vec2 parentSize(0.0f);
    if (parent) {
        parentSize = parent->Size();
    } else if (Canvas* c = GetCanvas()) {
        parentSize = c->Size();
    }
    sizeDelta = size - (anchorMax - anchorMin) * parentSize;
}

Image* RectTransform::DrawnImage() const {
    return _image.Get();
}

Text* RectTransform::DrawnText() const {
    return _text.Get();
}

void RectTransform::Attach(Graphic& graphic) {
    // The first graphic of a kind keeps the slot; later ones are ignored while it is held.
    if (auto* image = dynamic_cast<Image*>(&graphic); image && !_image) _image = Ref<Image>(image);
    if (auto* text = dynamic_cast<Text*>(&graphic); text && !_text) _text = Ref<Text>(text);
}

// Another live graphic of the same kind on the object (rare) takes the place.
void RectTransform::Detach(Graphic& graphic) {
    // The graphic being detached is excluded by address, so it cannot be chosen again whatever its
    // enabled state says at this moment.
    const auto liveOther = [&](auto* found) -> decltype(found) {
        return found && found != &graphic && found->IsActiveAndEnabled() ? found : nullptr;
    };
    if (_image.Get() == &graphic) {
        // The slot must be emptied before the search, because Attach fills only an empty one; the
        // first live image found therefore takes it.
        _image.Reset();
        for (Image* other : GetObject().GetComponents<Image>())
            if (liveOther(other)) Attach(*other);
    }
    if (_text.Get() == &graphic) {
        _text.Reset();
        for (Text* other : GetObject().GetComponents<Text>())
            if (liveOther(other)) Attach(*other);
    }
}

// Graphics that went live before this component was there attach now.
void RectTransform::OnEnable() {
    // Attaching a graphic that already holds its slot changes nothing, so the order in which the
    // components are enabled does not matter.
    for (Graphic* graphic : GetObject().GetComponents<Graphic>())
        if (graphic->IsActiveAndEnabled()) Attach(*graphic);
}

}  // namespace engine::ui

using engine::ui::RectTransform;

BL_REGISTER_COMPONENT(RectTransform, t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("pivot", &RectTransform::pivot);
}
