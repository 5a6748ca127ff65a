/*
 * Answers each static query by looking up the current world's InputSystem anew at every call, so
 * nothing is cached here and the answers follow whichever world is current. Pointer queries read
 * finger 0 of that system. With no world, or a world without the system, the answers are false,
 * zero or an empty list.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

const InputSystem* System() {
    World* world = World::Current();
    return world ? world->GetSystem<InputSystem>() : nullptr;
}

// The function returns a reference, so the blank Touch is static to outlive the call; its flags
// are false and its position is 0.
const Touch& Primary() {
    static const Touch kNone;
    const InputSystem* s = System();
    return s ? s->Finger(0) : kNone;
}

}  // namespace

bool Input::PointerDown() {
    return Primary().down;
}
bool Input::PointerHeld() {
    return Primary().held;
}
bool Input::PointerUp() {
    return Primary().up;
}
glm::vec2 Input::PointerPosition() {
    return Primary().position;
}

const std::vector<Touch>& Input::Touches() {
    static const std::vector<Touch> kNone;
    const InputSystem* s = System();
    return s ? s->Touches() : kNone;
}

bool Input::KeyDown(const std::string& key) {
    const InputSystem* s = System();
    return s && s->KeyDown(key);
}
bool Input::KeyHeld(const std::string& key) {
    const InputSystem* s = System();
    return s && s->KeyHeld(key);
}
bool Input::KeyUp(const std::string& key) {
    const InputSystem* s = System();
    return s && s->KeyUp(key);
}

glm::vec2 Input::GamepadLeftStick() {
    const InputSystem* s = System();
    return s ? s->GamepadLeftStick() : glm::vec2(0);
}
bool Input::GamepadButtonHeld(const std::string& button) {
    const InputSystem* s = System();
    return s && s->GamepadButtonHeld(button);
}
bool Input::GamepadConnected() {
    const InputSystem* s = System();
    return s && s->GamepadConnected();
}

}  // namespace engine
