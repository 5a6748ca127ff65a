#pragma once
// Canvas: the root of an interface tree, covering the window. Its children (with
// RectTransforms) are laid out in canvas units: the canvas is `referenceResolution` scaled to
// the window, matching its width (matchWidthOrHeight 0), its height (1) or a blend between, so
// a portrait phone layout of 1080 x 1920 fills a 540 x 960 window at half scale.
// Canvases draw after the 3D scene, in `sortingOrder` (then scene order); the last drawn gets
// the pointer first.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit for a window of `screenSize` pixels.
    float ScaleFactorFor(const glm::vec2& screenSize) const;
    // The canvas size in canvas units for that window.
    glm::vec2 SizeFor(const glm::vec2& screenSize) const {
        return screenSize / ScaleFactorFor(screenSize);
    }
    // The same for the current screen (engine::Screen).
    float ScaleFactor() const;
    glm::vec2 Size() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
