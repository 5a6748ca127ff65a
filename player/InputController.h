#pragma once
// InputController: turns the primary pointer (first touch, or the left mouse button) into
// gesture notifications, and holds the on-screen joystick the player steers with.
//
// Once per frame, while Interactable (false after start):
//  - OnTouch     the pointer went down this frame (after the press point is stored);
//  - OnTap       it was released this frame while no hold was in progress (only counted when
//                OnTap has listeners: without them a short press resets nothing);
//  - OnHoldStart the time held passed HoldThreshold while the pointer is still closer than
//                swipeMinDistance (pixels) to the press point;
//  - OnHold      every frame the pointer stays down after the frame the hold began;
//  - OnHoldEnd / OnSwipe  the pointer is up after a hold, closer than / at least
//                swipeMinDistance from the press point;
//  - OnUserDelay(true) after UserDelay seconds without a tap or hold (repeating),
//    OnUserDelay(false) at a tap and at a hold start (when OnHold has listeners); UserDelay 0
//    switches both off.
// Times are scaled game time. Listeners run inside the frame step in the order above; a
// listener that clears Interactable stops the controller from the next frame on.
//
// While a full-screen ad takes all input (engine::Services::InputTakenByAds) nothing moves and
// nothing is raised, and a press that began under the ad is ignored until it is released.
//
// The first controller woken publishes itself in Instance; a later one stays unpublished.

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Ray.h"
#include "engine/ui/FloatingJoystick.h"

class InputController : public engine::Behaviour {
public:
    // Seconds the pointer must be down (strictly more) before a hold begins.
    static constexpr float HoldThreshold = 0.2f;

    // Designer-set.
    engine::Ref<engine::ui::FloatingJoystick> joystick;
    float UserDelay = 0;         // seconds; 0 switches OnUserDelay off
    float swipeMinDistance = 0;  // screen pixels

    engine::Event<> OnTap;
    engine::Event<> OnTouch;
    engine::Event<> OnHoldEnd;
    engine::Event<> OnHoldStart;
    engine::Event<> OnHold;
    engine::Event<> OnSwipe;
    engine::Event<bool> OnUserDelay;

    // Run-time state.
    bool hold = false;
    float holdTime = 0;
    float userDelay = 0;
    glm::vec3 holdStartPosition{0.0f};  // pixels, z = 0

    // The published controller, or nullptr.
    static InputController* Instance() { return _instance.Get(); }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }

    // The main camera's ray through the pointer's current position (a default ray, logged, when
    // there is no camera).
    engine::Ray GetCameraRay() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool HeldBackByAds();
    void RaiseUserActed();
    float DistanceFromPress() const;

    bool _interactable = false;
    bool _pressUnderAd = false;
    static inline engine::Ref<InputController> _instance;
};
