/*
 * Everything a painting pass needs is handed over in the constructor, and Paint then takes the
 * layout, with separate private paths for images and texts. The screen height and the GL flag are
 * copied in and have no setter, so a change of either calls for a new painter.
 */
#pragma once
// Internal: draws laid-out canvases (their Images and Texts) into a Dear ImGui draw list.

#include <vector>

#include <imgui.h>

#include "engine/ui/Layout.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace engine::ui::detail {

class ImGuiLayer;
class SpriteCache;

class CanvasPainter {
public:
    CanvasPainter(ImDrawList& list, ImGuiLayer& imgui, SpriteCache& sprites, float screenHeight,
                  bool hasGl)
        : _list(list),
          _imgui(imgui),
          _sprites(sprites),
          _screenHeight(screenHeight),
          _hasGl(hasGl) {}

    void Paint(const std::vector<LayoutEntry>& layout);

private:
    void PaintImage(const LayoutEntry& entry, const Image& image);
    void PaintText(const LayoutEntry& entry, const Text& text);
    ImVec2 ToList(const Placement& p, const glm::vec2& local) const;
    void FillRadial(const Placement& p, const Rect& r, const glm::vec2& uvMin,
                    const glm::vec2& uvMax, const Image& image, ImU32 color, ImTextureID texture);

    // References, not owned: the draw list, the layer and the cache must outlive the painter.
    ImDrawList& _list;
    ImGuiLayer& _imgui;
    SpriteCache& _sprites;
    float _screenHeight;
    bool _hasGl;
};

}  // namespace engine::ui::detail
