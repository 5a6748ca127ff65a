/*
 * Turns SDL events and replayed events into the pointer, touch and key state of one frame. In a
 * live run OnFrameBegin clears the one-frame flags, drains SDL's queue through Live::Translate
 * into a list, merges neighbouring moves and passes the rest to Apply; replayed events reach Apply
 * through OnInputEvent. Live owns what only SDL needs: which finger id has which slot, whether the
 * mouse holds the primary pointer, and the open gamepads. Sticks and buttons bypass Apply and are
 * read from SDL when asked for.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/KeyNames.h"
#include "engine/input/PlatformEvents.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

constexpr float kStickDeadZone = 0.2f;  // share of the stick's travel ignored around the centre
// SDL axes run from -32768 to 32767, so a full negative push divides to slightly beyond -1;
// GamepadLeftStick clamps the length for this.
constexpr float kAxisMax = 32767.0f;

InputEvent PointerEvent(InputEvent::Type type, float x, float y, int finger) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.finger = finger;
    return e;
}

InputEvent KeyEvent(InputEvent::Type type, std::string key) {
    InputEvent e;
    e.type = type;
    e.key = std::move(key);
    return e;
}

// True for the events whose finger indexes _fingers, which Apply must range-check first.
bool IsPointer(const InputEvent& e) {
    return e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerMove ||
           e.type == InputEvent::Type::PointerUp;
}

}  // namespace

// The live side: SDL state that only a windowed run has.
struct InputSystem::Live {
    Uint32 subsystems = 0;  // what SDL_InitSubSystem started, to quit it again
    // Set by an accepted left press and cleared by its release; while set, TakeSlot keeps slot 0
    // from touches.
    bool mouseHoldsPrimary = false;
    // fingerIds[i] means something only while fingerUsed[i] is true; a release clears just the
    // flag.
    std::array<SDL_FingerID, kMaxFingers> fingerIds{};
    std::array<bool, kMaxFingers> fingerUsed{};
    std::vector<SDL_GameController*> gamepads;  // in the order they were connected

    // The controllers are closed before the subsystem they belong to is quit.
    ~Live() {
        for (SDL_GameController* g : gamepads) SDL_GameControllerClose(g);
        if (subsystems) SDL_QuitSubSystem(subsystems);
    }

    // -1 for a touch that holds no slot, such as one that began with all slots taken; its moves
    // and release are then dropped.
    int SlotFor(SDL_FingerID id) const {
        for (int i = 0; i < kMaxFingers; ++i)
            if (fingerUsed[i] && fingerIds[i] == id) return i;
        return -1;
    }
    // Finger 0 (the primary pointer) only for a touch that starts while nothing else is down.
    int TakeSlot(SDL_FingerID id) {
        // Example: touch A gets slot 0 and B slot 1; A lifts and C lands while B is still down, so
        // the search starts at 1 and C gets slot 2. Slot 0 goes to a touch again only once
        // everything is up.
        const bool anyDown = mouseHoldsPrimary || std::find(fingerUsed.begin(), fingerUsed.end(),
                                                            true) != fingerUsed.end();
        for (int i = anyDown ? 1 : 0; i < kMaxFingers; ++i)
            if (!fingerUsed[i]) {
                fingerUsed[i] = true;
                fingerIds[i] = id;
                return i;
            }
        return -1;
    }
    void Translate(const SDL_Event& e, std::vector<InputEvent>& out);
    void OpenGamepad(int deviceIndex);
    void CloseGamepad(SDL_JoystickID instance);
};

// Window events act on the window at once, while pointer and key events are only appended to
// `out`, for the caller to merge and apply after the pump. Window::Main may give null, so every
// use of the window is guarded.
void InputSystem::Live::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    Window* window = Window::Main();
    switch (e.type) {
        case SDL_QUIT:
            if (window) window->HandleEvent({WindowEvent::Kind::CloseRequested});
            break;
        case SDL_WINDOWEVENT:
            if (!window) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    window->HandleEvent({WindowEvent::Kind::CloseRequested});
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    window->HandleEvent(
                        {WindowEvent::Kind::Resized, e.window.data1, e.window.data2});
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    window->HandleEvent({WindowEvent::Kind::Minimized});
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    window->HandleEvent({WindowEvent::Kind::Restored});
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; taking those too
            // would count one touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (fingerUsed[0]) break;  // a touch holds the primary pointer
            mouseHoldsPrimary = true;
            out.push_back(PointerEvent(InputEvent::Type::PointerDown, float(e.button.x),
                                       float(e.button.y), 0));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was accepted, so a click ignored because a touch
            // held the primary pointer yields no stray PointerUp.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseHoldsPrimary)
                break;
            mouseHoldsPrimary = false;
            out.push_back(
                PointerEvent(InputEvent::Type::PointerUp, float(e.button.x), float(e.button.y), 0));
            break;
        case SDL_MOUSEMOTION:
            // No button is needed here: the primary position follows a hovering mouse too, unless
            // a touch holds slot 0.
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerUsed[0]) break;
            out.push_back(PointerEvent(InputEvent::Type::PointerMove, float(e.motion.x),
                                       float(e.motion.y), 0));
            break;
        case SDL_FINGERDOWN: {
            // Touch coordinates arrive as fractions of the window, so they are scaled by the
            // screen size: 0.5 across a width of 1080 gives x = 540.
            const int slot = TakeSlot(e.tfinger.fingerId);
            if (slot >= 0)
                out.push_back(PointerEvent(InputEvent::Type::PointerDown, e.tfinger.x * w,
                                           e.tfinger.y * h, slot));
            break;
        }
        case SDL_FINGERMOTION: {
            const int slot = SlotFor(e.tfinger.fingerId);
            if (slot >= 0)
                out.push_back(PointerEvent(InputEvent::Type::PointerMove, e.tfinger.x * w,
                                           e.tfinger.y * h, slot));
            break;
        }
        case SDL_FINGERUP: {
            const int slot = SlotFor(e.tfinger.fingerId);
            if (slot < 0) break;
            fingerUsed[slot] = false;
            out.push_back(
                PointerEvent(InputEvent::Type::PointerUp, e.tfinger.x * w, e.tfinger.y * h, slot));
            break;
        }
        case SDL_KEYDOWN: {
            // Auto-repeat is skipped, or KeyDown would turn true again in later frames while the
            // key stays held.
            if (e.key.repeat) break;
            const SDL_Keycode code = e.key.keysym.sym;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // The fullscreen keys are not swallowed: the press goes on below as a normal KeyDown
            // event.
            if (window &&
                (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))))
                window->ToggleFullscreen();
            if (std::string name = detail::KeyName(code); !name.empty())
                out.push_back(KeyEvent(InputEvent::Type::KeyDown, std::move(name)));
            break;
        }
        case SDL_KEYUP:
            if (std::string name = detail::KeyName(e.key.keysym.sym); !name.empty())
                out.push_back(KeyEvent(InputEvent::Type::KeyUp, std::move(name)));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added pad `which` is a device index, for a removed one an instance id, hence
            // the different parameters of the two methods.
            OpenGamepad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseGamepad(e.cdevice.which);
            break;
        default:
            break;
    }
}

void InputSystem::Live::OpenGamepad(int deviceIndex) {
    // The instance id identifies a pad that is already open, so a second report of the same device
    // adds no duplicate.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* g : gamepads)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g)) == id) return;
    if (SDL_GameController* g = SDL_GameControllerOpen(deviceIndex)) {
        gamepads.push_back(g);
        Log::Info(std::string("gamepad connected: ") +
                  (SDL_GameControllerName(g) ? SDL_GameControllerName(g) : "?"));
    }
}

void InputSystem::Live::CloseGamepad(SDL_JoystickID instance) {
    for (auto it = gamepads.begin(); it != gamepads.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instance) {
            SDL_GameControllerClose(*it);
            // erase invalidates the iterator, so the method returns without going on with the
            // loop. If this was the first pad, the next in the list becomes the one queried.
            gamepads.erase(it);
            Log::Info("gamepad disconnected");
            return;
        }
}

InputSystem::InputSystem(World& world) : _world(world) {
    // Apply never writes `finger`, so the numbers set here are what Touches reports for good.
    for (int i = 0; i < kMaxFingers; ++i) _fingers[static_cast<size_t>(i)].finger = i;
}

// Defined here because the unique_ptr needs the complete Live type to destroy it, and the header
// only declares it.
InputSystem::~InputSystem() = default;

// Turning live off destroys Live, which closes the gamepads and quits the SDL subsystems; turning
// it on twice keeps the existing state.
void InputSystem::SetLive(bool live) {
    if (!live) {
        _liveState.reset();
        return;
    }
    if (_liveState) return;
    _liveState = std::make_unique<Live>();
    // Gamepads are optional: without their subsystem the pump still reads the rest.
    for (Uint32 flags :
         {Uint32(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), Uint32(SDL_INIT_EVENTS)})
        if (SDL_InitSubSystem(flags) == 0) {
            // Stays 0 when both attempts fail, so the destructor has nothing to quit.
            _liveState->subsystems = flags;
            break;
        }
}

bool InputSystem::StartRecording(const std::string& path) {
    return _recorder.Open(path);
}
void InputSystem::StopRecording() {
    _recorder.Close();
}

// Clears only the one-frame changes; held fingers and keys carry over. The touch list is marked
// stale because fingers released last frame must now leave it.
void InputSystem::BeginFrame() {
    for (Touch& t : _fingers) t.down = t.up = false;
    _keysDown.clear();
    _keysUp.clear();
    _touchesDirty = true;
}

void InputSystem::OnFrameBegin() {
    BeginFrame();
    if (!_liveState) return;
    std::vector<InputEvent> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        PlatformEvents::Dispatch(&e);
        _liveState->Translate(e, events);
    }
    // Merge runs of moves of one pointer: only where it ended up counts.
    std::vector<InputEvent> merged;
    for (InputEvent& ev : events) {
        // Only adjacent moves of the same finger merge, so a move never crosses a press or
        // release. Moves to (1,1) and (5,5) followed by a down become one move to (5,5) and the
        // down; moves of fingers 0, 1, 0 stay three.
        if (ev.type == InputEvent::Type::PointerMove && !merged.empty() &&
            merged.back().type == InputEvent::Type::PointerMove &&
            merged.back().finger == ev.finger) {
            merged.back() = std::move(ev);
            continue;
        }
        merged.push_back(std::move(ev));
    }
    for (const InputEvent& ev : merged) Apply(ev);
}

void InputSystem::OnInputEvent(const InputEvent& event) {
    Apply(event);
}

void InputSystem::Apply(const InputEvent& event) {
    if (event.type == InputEvent::Type::Invoke) return;
    // An out-of-range finger is dropped before it is recorded or used as an index.
    if (IsPointer(event) && (event.finger < 0 || event.finger >= kMaxFingers)) return;
    _recorder.Record(_world.GetTime().FrameCount(), event);
    _touchesDirty = true;
    switch (event.type) {
        case InputEvent::Type::PointerDown: {
            Touch& t = _fingers[static_cast<size_t>(event.finger)];
            // A press and release within one frame leave both `down` and `up` true with `held`
            // false, so a quick tap is still seen. Keys behave alike through their three sets.
            t.down = true;
            t.held = true;
            t.position = {event.x, event.y};
            break;
        }
        case InputEvent::Type::PointerMove:
            _fingers[static_cast<size_t>(event.finger)].position = {event.x, event.y};
            break;
        case InputEvent::Type::PointerUp: {
            Touch& t = _fingers[static_cast<size_t>(event.finger)];
            t.up = true;
            t.held = false;
            t.position = {event.x, event.y};
            break;
        }
        case InputEvent::Type::KeyDown:
            _keysDown.insert(event.key);
            _keysHeld.insert(event.key);
            break;
        case InputEvent::Type::KeyUp:
            _keysUp.insert(event.key);
            _keysHeld.erase(event.key);
            break;
        case InputEvent::Type::Invoke:
            break;
    }
}

// Rebuilds the list, in finger order, only after an event or a new frame marked it stale. The
// reference is to that shared list, so its contents change at a later rebuild.
const std::vector<Touch>& InputSystem::Touches() const {
    if (_touchesDirty) {
        _touches.clear();
        for (const Touch& t : _fingers)
            if (t.held || t.down || t.up) _touches.push_back(t);
        _touchesDirty = false;
    }
    return _touches;
}

glm::vec2 InputSystem::GamepadLeftStick() const {
    if (!_liveState || _liveState->gamepads.empty()) return glm::vec2(0);
    SDL_GameController* g = _liveState->gamepads.front();
    // SDL's y axis grows downward, so it is negated to make up positive.
    glm::vec2 v(SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_LEFTX) / kAxisMax,
                -SDL_GameControllerGetAxis(g, SDL_CONTROLLER_AXIS_LEFTY) / kAxisMax);
    const float length = std::min(1.0f, glm::length(v));
    // Returning here also keeps normalize below from dividing by a zero length.
    if (length < kStickDeadZone) return glm::vec2(0);
    // Rescale so the stick's travel past the dead zone spans 0..1.
    return glm::normalize(v) * ((length - kStickDeadZone) / (1.0f - kStickDeadZone));
}

bool InputSystem::GamepadButtonHeld(const std::string& button) const {
    if (!_liveState || _liveState->gamepads.empty()) return false;
    // SDL maps the name to a button; a name it does not know reads as not held.
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return false;
    return SDL_GameControllerGetButton(_liveState->gamepads.front(), b) != 0;
}

bool InputSystem::GamepadConnected() const {
    return _liveState && !_liveState->gamepads.empty();
}

}  // namespace engine
