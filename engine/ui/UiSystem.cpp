/*
 * Runs a world's interface in two steps: OnInputDone routes the pointer and updates the joysticks,
 * and DrawOverlay paints the canvases, the log window and the debug drawers in one Dear ImGui
 * frame. Hit tests and painting share the layout that LayOut builds afresh on each call; HitTest
 * walks it backwards, so what is drawn last is hit first. The press in progress is held in
 * _pressed, so drags and the release go to the handler that took the press, wherever the pointer
 * has moved since.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/OverlayHook.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/detail/CanvasPainter.h"
#include "engine/ui/detail/ImGuiLayer.h"
#include "engine/ui/detail/SpriteCache.h"

namespace engine::ui {

namespace {

// After the scene and any other overlay (a debug view drawn by another module).
constexpr int kOverlayOrder = 100;
// Dear ImGui windows' text size against the window's height, and its bounds.
constexpr float kWindowFontPerPixel = 1.0f / 1800;
constexpr float kMinWindowFontScale = 0.55f;
constexpr float kMaxWindowFontScale = 2.0f;

glm::vec2 ScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

const Color kLogInfo{0.85f, 0.87f, 0.9f, 1};
const Color kLogWarning{1.0f, 0.82f, 0.3f, 1};
const Color kLogError{1.0f, 0.4f, 0.4f, 1};

// The pointer handler on an object, if it is live.
Behaviour* HandlerOn(SceneObject& object) {
    for (const auto& c : object.Components()) {
        // PointerHandler is a separate base beside Behaviour, so it is found by a cross-cast; the
        // Behaviour cast supplies the enabled state and the pointer that is returned.
        auto* handler = dynamic_cast<PointerHandler*>(c.get());
        auto* behaviour = dynamic_cast<Behaviour*>(c.get());
        if (handler && behaviour && behaviour->IsActiveAndEnabled()) return behaviour;
    }
    return nullptr;
}

// An object stops the pointer with an enabled raycast target or with a live handler, so a handler
// needs no graphic of its own to be hit.
bool CatchesPointer(SceneObject& object) {
    for (const auto& c : object.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->Enabled())
            return true;
    return HandlerOn(object) != nullptr;
}

}  // namespace

UiSystem::UiSystem(World& world)
    : _world(world),
      _imgui(std::make_unique<detail::ImGuiLayer>()),
      _sprites(std::make_unique<detail::SpriteCache>()) {
    _overlayId = OverlayHook::Add(
        [this](const OverlayFrame& frame) {
            // Each UiSystem adds its own hook, so this check keeps the systems of worlds that are
            // not current from drawing.
            if (World::Current() == &_world) DrawOverlay(frame);
        },
        kOverlayOrder);
    _logListener = engine::Log::AddListener([this](LogLevel level, const std::string& text) {
        const char* title = level == LogLevel::Error     ? "Error"
                            : level == LogLevel::Warning ? "Warning"
                                                         : "Info";
        const Color& color = level == LogLevel::Error     ? kLogError
                             : level == LogLevel::Warning ? kLogWarning
                                                          : kLogInfo;
        _log.Add(title, text, "Log", color);
    });
}

UiSystem::~UiSystem() {
    // The listener and the hook both captured `this`, so they go before the members they use. The
    // sprite cache is then destroyed ahead of the layer, the reverse of their construction.
    engine::Log::RemoveListener(_logListener);
    OverlayHook::Remove(_overlayId);
    _sprites.reset();
    _imgui.reset();
}

UiSystem* UiSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<UiSystem>() : nullptr;
}

// Registration --------------------------------------------------------------------------------

void UiSystem::Add(Canvas& canvas) {
    // Prevents a second entry for the same canvas, and moves it to the end, which decides its
    // place among canvases of equal sortingOrder.
    Remove(canvas);
    _canvases.emplace_back(&canvas);
}

void UiSystem::Remove(Canvas& canvas) {
    std::erase_if(_canvases, [&](const Ref<Canvas>& r) { return !r || r.Get() == &canvas; });
}

void UiSystem::Add(FloatingJoystick& joystick) {
    Remove(joystick);
    _joysticks.emplace_back(&joystick);
}

void UiSystem::Remove(FloatingJoystick& joystick) {
    // The slot is emptied, not erased, so indices stay valid while OnInputDone loops over the
    // list; that method erases the empty slots afterwards.
    for (auto& r : _joysticks)
        if (r.Get() == &joystick) r.Reset();
}

void UiSystem::Add(Image& image) {
    Remove(image);
    _images.push_back({Ref<Image>(&image), ""});
}

void UiSystem::Remove(Image& image) {
    std::erase_if(_images,
                  [&](const ImageEntry& e) { return !e.image || e.image.Get() == &image; });
}

int UiSystem::AddDrawer(DebugOverlay::Drawer drawer) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer drawer.
    _drawers.push_back({++_nextDrawer, std::move(drawer)});
    return _nextDrawer;
}

void UiSystem::RemoveDrawer(int id) {
    std::erase_if(_drawers, [id](const DrawerEntry& e) { return e.id == id; });
}

// Layout and hit testing ----------------------------------------------------------------------

std::vector<Canvas*> UiSystem::CanvasesInOrder() const {
    std::vector<Canvas*> canvases;
    for (const auto& r : _canvases)
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled()) canvases.push_back(c);
    // A stable sort keeps registration order among equals: canvases A, B, C with orders 0, 5, 0
    // are drawn as A, C, B.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return canvases;
}

std::vector<LayoutEntry> UiSystem::LayOut() const {
    std::vector<LayoutEntry> layout;
    const glm::vec2 screen = ScreenSize();
    for (Canvas* canvas : CanvasesInOrder()) LayOutCanvas(*canvas, screen, layout);
    return layout;
}

UiSystem::Hit UiSystem::HitTest(const std::vector<LayoutEntry>& layout,
                                const glm::vec2& screenPoint) const {
    // From the topmost element down. The first one that catches the pointer ends the search even
    // when no handler is found for it, so it shields whatever lies beneath.
    for (int i = static_cast<int>(layout.size()) - 1; i >= 0; --i) {
        const LayoutEntry& entry = layout[static_cast<size_t>(i)];
        if (!entry.rect || !CatchesPointer(*entry.object)) continue;
        if (!entry.placement.local.Contains(entry.placement.ToLocal(screenPoint))) continue;
        Hit hit;
        hit.entry = i;
        // Climbs from the hit element through its parents, so a press on a picture inside a button
        // reaches the button. If entry 7 has parent 4 and the handler is on 4, the hit is entry 7
        // with the handler of 4.
        for (int at = i; at >= 0 && !hit.handler; at = layout[static_cast<size_t>(at)].parent)
            hit.handler = HandlerOn(*layout[static_cast<size_t>(at)].object);
        return hit;
    }
    return {};
}

UiSystem::Hit UiSystem::HitAt(const glm::vec2& windowPixel) const {
    return HitTest(LayOut(), WindowToScreen(windowPixel, static_cast<float>(Screen::Height())));
}

bool UiSystem::IsOverInterface(const glm::vec2& windowPixel) const {
    return HitAt(windowPixel).entry >= 0;
}

Behaviour* UiSystem::HandlerAt(const glm::vec2& windowPixel) const {
    return HitAt(windowPixel).handler;
}

// Input -----------------------------------------------------------------------------------------

PointerHandler* UiSystem::PressedHandler() const {
    Behaviour* b = _pressed.Get();
    // A disabled behaviour counts as gone here although _pressed still refers to it; RoutePointer
    // uses that difference to notice a press it must cancel.
    if (!b || !b->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<PointerHandler*>(b);
}

void UiSystem::OnInputDone() {
    // Checked ahead of the ad test, so the log window can be toggled while an ad holds the input.
    if (!_logKey.empty() && Input::KeyDown(_logKey)) _log.Toggle();
    if (Services::InputTakenByAds()) {
        HoldBackForAds();
        return;
    }
    RoutePointer();
    // The count is fixed before the loop, so a joystick registered during an update waits for the
    // next frame. Indexing survives the reallocation such an addition may cause.
    const size_t count = _joysticks.size();
    for (size_t i = 0; i < count; ++i)
        if (FloatingJoystick* j = _joysticks[i].Get(); j && j->IsActiveAndEnabled())
            j->UpdateFromDevices();
    std::erase_if(_joysticks, [](const Ref<FloatingJoystick>& r) { return !r; });
}

// A full-screen ad takes all input: a press in progress is let go and the joysticks rest.
void UiSystem::HoldBackForAds() {
    if (Behaviour* b = _pressed.Get())
        if (auto* h = dynamic_cast<PointerHandler*>(b)) h->OnPointerCancel();
    _pressed.Reset();
    for (const Ref<FloatingJoystick>& ref : _joysticks)
        if (FloatingJoystick* j = ref.Get(); j && j->IsActiveAndEnabled()) j->Reset();
}

void UiSystem::ReleasePress(bool over, const glm::vec2& position) {
    PointerHandler* handler = PressedHandler();
    // Cleared before the callback, so code run from OnPointerUp finds no press in progress.
    _pressed.Reset();
    if (handler) handler->OnPointerUp(PointerEvent{position, _pressPosition}, over);
}

void UiSystem::RoutePointer() {
    const glm::vec2 position = Input::PointerPosition();
    // A handler that went away while pressed loses the press.
    if (_pressed && !PressedHandler()) {
        // The behaviour still exists but is disabled or inactive, so it gets a cancel in place of
        // the release.
        if (Behaviour* b = _pressed.Get()) {
            if (auto* h = dynamic_cast<PointerHandler*>(b)) h->OnPointerCancel();
        }
        _pressed.Reset();
    }
    if (Input::PointerDown()) {
        // A new press arrived before the old one was released; the old handler is cancelled so it
        // does not stay pressed.
        if (PointerHandler* stale = PressedHandler()) {
            stale->OnPointerCancel();
            _pressed.Reset();
        }
        if (!_imgui->WantsPointer(position)) {
            const Hit hit = HitAt(position);
            auto* handler = dynamic_cast<PointerHandler*>(hit.handler);
            // A handler that declines ends the routing: the press is not offered to its parents or
            // to elements beneath.
            if (handler && handler->AcceptsPointer()) {
                _pressed = Ref<Behaviour>(hit.handler);
                _pressPosition = position;
                handler->OnPointerDown(PointerEvent{position, position});
            }
        }
    } else if (Input::PointerHeld()) {
        if (PointerHandler* handler = PressedHandler())
            handler->OnPointerDrag(PointerEvent{position, _pressPosition});
    }
    // Not part of the else chain above, so a press and release within one frame deliver both
    // OnPointerDown and OnPointerUp.
    if (Input::PointerUp() && _pressed) {
        Behaviour* pressed = _pressed.Get();
        // `over` is true when the release lands on the handler that was pressed, so it can tell a
        // click from a press dragged away.
        ReleasePress(HitAt(position).handler == pressed, position);
    }
}

// Drawing -------------------------------------------------------------------------------------

void UiSystem::CheckSprites() {
    for (ImageEntry& entry : _images) {
        const Image* image = entry.image.Get();
        // Remembering the checked path limits the lookup to once per change instead of once per
        // frame.
        if (!image || image->sprite.path == entry.checkedSprite) continue;
        entry.checkedSprite = image->sprite.path;
        if (!image->sprite.Empty())
            _sprites->Size(image->sprite.path, "Image on '" + image->GetObject().Name() + "'");
    }
}

// Without GL nothing is shown: the canvases are neither laid out nor painted. Dear ImGui still
// runs a frame while there is something it must answer for (the debug drawers' buttons, which
// replays press, and the log window, which takes the pointer), so a headless run behaves as a
// windowed one.
void UiSystem::DrawOverlay(const OverlayFrame& frame) {
    // Comes before the early return, so missing sprites are reported even when no frame is run.
    if (!frame.hasGl) CheckSprites();
    if (!frame.hasGl && _drawers.empty() && !_log.IsVisible()) return;
    const glm::vec2 screen = ScreenSize();
    detail::ImGuiLayer::FrameInput input;
    input.displaySize = screen;
    if (frame.width > 0 && frame.height > 0)
        input.framebufferScale =
            glm::vec2(static_cast<float>(frame.width), static_cast<float>(frame.height)) / screen;
    input.deltaTime = _world.GetTime().UnscaledDeltaTimeValue();
    input.mouse = Input::PointerPosition();
    input.mouseDown = Input::PointerHeld() || Input::PointerDown();
    // A tap that starts and ends within one frame keeps mouseDown set and is flagged, so it is not
    // lost; a release without a new press is turned into mouse up on the next line.
    input.pressedAndReleased = Input::PointerDown() && Input::PointerUp();
    if (input.mouseDown && Input::PointerUp() && !input.pressedAndReleased) input.mouseDown = false;
    _imgui->BeginFrame(input, frame.hasGl);

    if (frame.hasGl) {
        // The background list lies beneath Dear ImGui's windows, so the log window appears above
        // the canvases.
        detail::CanvasPainter painter(*ImGui::GetBackgroundDrawList(), *_imgui, *_sprites, screen.y,
                                      true);
        painter.Paint(LayOut());
    }

    const float fontScale =
        std::clamp(screen.y * kWindowFontPerPixel * detail::ImGuiLayer::kCanvasFontPixels /
                       detail::ImGuiLayer::kWindowFontPixels * 0.5f,
                   kMinWindowFontScale, kMaxWindowFontScale);
    _log.Draw(fontScale);
    _drawingOverlay = true;
    // Index loop over the drawers present at the start: a drawer may add or remove drawers.
    const std::vector<DrawerEntry> drawers = _drawers;
    for (const DrawerEntry& d : drawers) d.drawer();
    _drawingOverlay = false;
    _imgui->EndFrame();
}

}  // namespace engine::ui
