#pragma once
// UiSystem: the interface of a world. It
//  - routes the primary pointer to the canvases' buttons, sliders and joysticks and updates the
//    joysticks from keys and gamepad, in its input step (after the frame's input, before the
//    physics steps and Update); while a full-screen ad takes all input
//    (Services::InputTakenByAds) it routes nothing: a press in progress is cancelled and the
//    joysticks are reset;
//  - toggles the log window with its log key;
//  - draws every canvas, then the log window and the debug overlay, into the engine's one Dear
//    ImGui frame (ImGuiHost) in an overlay pass after the 3D scene. Without GL (headless, no
//    screenshot) nothing is laid out or painted; the pass only runs the debug drawers and the
//    log window (drawing nothing), so that their buttons work as in a window, and nothing at
//    all when there are none.
// Add one per world (app/EngineSetup.cpp does; tests add their own) before scenes load:
// canvases and joysticks announce themselves to it when they are enabled.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LogWindow.h"

namespace engine {
class Behaviour;
class World;
struct OverlayFrame;
}  // namespace engine

namespace engine::ui {

class Canvas;
class FloatingJoystick;
class Image;
class PointerHandler;
namespace detail {
class ImGuiLayer;
class SpriteCache;
}  // namespace detail

class UiSystem final : public WorldSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    const char* SystemName() const override { return "ui"; }

    // The current world's system, or nullptr.
    static UiSystem* Current();

    void OnInputDone() override;

    // The overlay pass (called by the renderer through OverlayHook; tests may call it).
    void DrawOverlay(const OverlayFrame& frame);

    LogWindow& GetLogWindow() { return _log; }
    // The key that shows and hides the log window (an engine::Input key name).
    void SetLogWindowKey(std::string key) { _logKey = std::move(key); }
    const std::string& LogWindowKey() const { return _logKey; }

    // Every active canvas laid out for the current screen, in drawing order.
    std::vector<LayoutEntry> LayOut() const;
    // Whether a window pixel (y down) is over a raycast target of some canvas.
    bool IsOverInterface(const glm::vec2& windowPixel) const;
    // The handler a press at a window pixel would go to (its behaviour), or nullptr.
    Behaviour* HandlerAt(const glm::vec2& windowPixel) const;

    // Registration (by the components themselves).
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Add(FloatingJoystick& joystick);
    void Remove(FloatingJoystick& joystick);
    // Live images, whose sprites a pass without GL still reads (to report missing ones).
    void Add(Image& image);
    void Remove(Image& image);

    // Debug overlay drawers (see DebugOverlay.h).
    int AddDrawer(DebugOverlay::Drawer drawer);
    void RemoveDrawer(int id);
    bool IsDrawingOverlay() const { return _drawingOverlay; }

private:
    friend class DebugOverlay;
    friend class LogWindow;
    // The interface's drawing layer, lent to the overlay and the log window.
    detail::ImGuiLayer* ImGui() const { return _imgui.get(); }

    struct Hit {
        int entry = -1;
        Behaviour* handler = nullptr;
    };
    std::vector<Canvas*> CanvasesInOrder() const;
    Hit HitTest(const std::vector<LayoutEntry>& layout, const glm::vec2& screenPoint) const;
    // The hit at a window pixel (y down) on the current layout.
    Hit HitAt(const glm::vec2& windowPixel) const;
    void RoutePointer();
    // Reads the sprites of live images whose sprite is new or changed (a pass without GL, which
    // paints nothing, still reports a missing sprite once, naming the image).
    void CheckSprites();
    void HoldBackForAds();
    void ReleasePress(bool over, const glm::vec2& position);
    PointerHandler* PressedHandler() const;

    World& _world;
    std::unique_ptr<detail::ImGuiLayer> _imgui;
    std::unique_ptr<detail::SpriteCache> _sprites;
    std::vector<Ref<Canvas>> _canvases;
    std::vector<Ref<FloatingJoystick>> _joysticks;
    struct ImageEntry {
        Ref<Image> image;
        std::string checkedSprite;
    };
    std::vector<ImageEntry> _images;
    struct DrawerEntry {
        int id;
        DebugOverlay::Drawer drawer;
    };
    std::vector<DrawerEntry> _drawers;
    int _nextDrawer = 0;
    bool _drawingOverlay = false;
    LogWindow _log;
    std::string _logKey = "f1";
    int _overlayId = 0;
    int _logListener = 0;
    Ref<Behaviour> _pressed;
    glm::vec2 _pressPosition{0.0f};
};

}  // namespace engine::ui
