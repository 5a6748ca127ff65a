#pragma once
// RectTransform: the rectangle of an interface element, laid out inside its parent's
// rectangle (or the canvas). Put it on every object below a Canvas; the object hierarchy is the
// interface tree, drawn parents first, children in their order.
//
// Canvas units, y up. The anchors (fractions of the parent's rectangle, (0,0) its lower left,
// (1,1) its upper right) give a reference area; the rectangle is that area grown by `sizeDelta`
// (so with equal anchors `sizeDelta` is simply the size), placed so that its pivot (a fraction
// of its own size) sits at the anchors' pivot point plus `anchoredPosition`. The Transform's
// local scale (x, y) and rotation about z apply around the pivot, to the children too.
// An object below a canvas without a RectTransform takes its parent's rectangle as it is.

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Graphic;
class Image;
class Text;

class Canvas;

// Where an element is: `toScreen` maps its own space (origin at its pivot, canvas units) to
// screen pixels with y up (origin at the lower left of the window).
struct Placement {
    glm::mat3 toScreen{1.0f};
    Rect local;
    bool valid = false;  // false when the element is not below an active canvas

    glm::vec2 ToScreen(const glm::vec2& local) const;
    // Screen pixels (y up) to its own space.
    glm::vec2 ToLocal(const glm::vec2& screen) const;
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 pivot{0.5f};

    // Its rectangle in its own space (origin at the pivot), canvas units, for the current screen.
    Rect LocalRect() const { return CurrentPlacement().local; }
    // Its size in canvas units.
    glm::vec2 Size() const { return LocalRect().size; }
    // Where it is now on the current screen (engine::Screen).
    Placement CurrentPlacement() const;
    Placement PlacementFor(const glm::vec2& screenSize) const;
    // Corners in window pixels (y down): lower left, upper left, upper right, lower right.
    std::array<glm::vec2, 4> WindowCorners() const;
    // Whether a window pixel (y down) falls inside it.
    bool ContainsWindowPoint(const glm::vec2& windowPixel) const;
    // The anchoredPosition that puts its pivot at a window pixel (y down).
    glm::vec2 AnchoredPositionAt(const glm::vec2& windowPixel) const;

    Canvas* GetCanvas() const;
    // The nearest ancestor's RectTransform below the canvas, or nullptr.
    RectTransform* ParentRect() const;

    // A size that stays put whatever the anchors (sets sizeDelta).
    void SetSize(const glm::vec2& size);

    // Extra scale for drawing and hit testing, on top of the Transform's (a pressed button).
    float visualScale = 1;

    // The live Image and Text of this object (nullptr for none), kept up to date by the
    // graphics themselves as they are enabled and disabled, so that drawing an element each
    // frame needs no search of its components.
    Image* DrawnImage() const;
    Text* DrawnText() const;
    // Graphics call these from their OnEnable and OnDisable.
    void Attach(Graphic& graphic);
    void Detach(Graphic& graphic);

protected:
    void OnEnable() override;

private:
    Ref<Image> _image;
    Ref<Text> _text;
};

}  // namespace engine::ui
