/*
 * Turns polled pointer state into events with one flag, hold, and two clocks: holdTime for the
 * press and userDelay for idleness. Update lets the ad check and _interactable stop the frame
 * first, then looks at release, press, hold and idle time in that order. The order matters: the
 * release that ends a hold is not a tap, because hold is cleared only further down.
 */
#include "player/InputController.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"

BL_REGISTER_COMPONENT(InputController, t) {
    t.Base<engine::Behaviour>();
    t.Field("joystick", &InputController::joystick);
    t.Field("UserDelay", &InputController::UserDelay);
    t.Field("swipeMinDistance", &InputController::swipeMinDistance);
    t.Operation("SetInteractable", &InputController::SetInteractable);
}

void InputController::Awake() {
    if (!_instance) _instance = this;
}

void InputController::Start() {
    hold = false;
    // Undoes any earlier SetInteractable(true), so input has to be switched on after this has run.
    SetInteractable(false);
    holdTime = 0;
}

engine::Ray InputController::GetCameraRay() const {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Log::Warning("InputController.GetCameraRay: no live camera");
        return {};
    }
    return camera->ScreenPointToRay(engine::Input::PointerPosition());
}

float InputController::DistanceFromPress() const {
    const glm::vec2 pointer = engine::Input::PointerPosition();
    return glm::distance(holdStartPosition, glm::vec3(pointer, 0.0f));
}

void InputController::RaiseUserActed() {
    if (UserDelay != 0) OnUserDelay.Raise(false);
}

// The ad's own close button takes the press that closes it; that press's release, which the
// frame after the ad sees, is not the game's either.
bool InputController::HeldBackByAds() {
    if (engine::Services::InputTakenByAds()) {
        _pressUnderAd = true;
        return true;
    }
    // The old press is swallowed through its held frames and its release; the next idle frame, or
    // a new press, clears the flag and is handled as usual.
    if (_pressUnderAd) {
        if (!engine::Input::PointerDown() &&
            (engine::Input::PointerHeld() || engine::Input::PointerUp()))
            return true;
        _pressUnderAd = false;
    }
    return false;
}

void InputController::Update() {
    if (HeldBackByAds()) return;
    if (!_interactable) return;
    const float dt = engine::Time::DeltaTime();
    if (!hold) userDelay += dt;

    if (OnTap.ListenerCount() > 0 && engine::Input::PointerUp() && !hold) {
        OnTap.Raise();
        // Keeps short presses from adding up: two taps of 0.15 s would otherwise reach 0.3 s and
        // make the second a hold.
        holdTime = 0;
        userDelay = 0;
        RaiseUserActed();
    }

    if (engine::Input::PointerDown()) {
        holdStartPosition = glm::vec3(engine::Input::PointerPosition(), 0.0f);
        OnTouch.Raise();
    }

    if (engine::Input::PointerHeld()) {
        if (hold) {
            OnHold.Raise();
        } else {
            holdTime += dt;
            if (holdTime > HoldThreshold) {
                hold = true;
                // hold is set even when the pointer has already moved too far, so the release can
                // still become OnSwipe without an OnHoldStart before it.
                if (DistanceFromPress() < swipeMinDistance) OnHoldStart.Raise();
                if (OnHold.ListenerCount() > 0) {
                    userDelay = 0;
                    RaiseUserActed();
                }
            }
        }
    } else if (hold) {
        holdTime = 0;
        hold = false;
        if (DistanceFromPress() < swipeMinDistance)
            OnHoldEnd.Raise();
        else
            OnSwipe.Raise();
        userDelay = 0;
    }

    if (UserDelay != 0 && userDelay > UserDelay) {
        userDelay = 0;
        OnUserDelay.Raise(true);
    }
}
