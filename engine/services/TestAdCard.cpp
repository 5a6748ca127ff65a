/*
 * Runs the card as a small state machine driven by the caller's clock and input events. Show
 * stamps the start time, Update ends the countdown, and Close hides the card for both the button
 * and the Escape key. A press is remembered on pointer down and judged on pointer up, against a
 * button laid out from the last view size.
 */
#include "engine/services/TestAdCard.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A 540 by 960 view gives a side of 59.4 pixels and a margin of 21.6; the 36 pixel minimum takes
// over once the shorter side is below about 327.
constexpr float kCloseButtonFraction = 0.11f;  // of the shorter side
constexpr float kCloseButtonMinPixels = 36.0f;
constexpr float kMarginFraction = 0.04f;

}  // namespace

void TestAdCard::Show(double now) {
    _state = _countdownSeconds > 0 ? State::Counting : State::Closable;
    _shownAt = now;
    _pressOnClose = _pressOnCard = false;
}

void TestAdCard::Update(double now) {
    // The small tolerance keeps rounding in the subtraction from delaying the end by a frame.
    if (_state == State::Counting && now - _shownAt + 1e-9 >= _countdownSeconds)
        _state = State::Closable;
}

bool TestAdCard::Close() {
    if (_state != State::Closable) return false;
    _state = State::Hidden;
    _pressOnClose = _pressOnCard = false;
    return true;
}

int TestAdCard::SecondsLeft(double now) const {
    if (_state != State::Counting) return 0;
    const double left = _countdownSeconds - (now - _shownAt);
    // With a 3 second countdown, 0.2 seconds in gives ceil(2.8) = 3. The minimum of 1 avoids
    // showing 0 while the card is still counting.
    return std::max(1, static_cast<int>(std::ceil(left - 1e-9)));
}

void TestAdCard::SetViewSize(int width, int height) {
    // An empty size is ignored, so the button keeps its last usable layout.
    if (width > 0 && height > 0) {
        _width = width;
        _height = height;
    }
}

PixelRect TestAdCard::CloseButton() const {
    const float shorter = static_cast<float>(std::min(_width, _height));
    const float side = std::max(kCloseButtonMinPixels, shorter * kCloseButtonFraction);
    const float margin = shorter * kMarginFraction;
    return {static_cast<float>(_width) - margin - side, margin, side, side};
}

TestAdCard::Action TestAdCard::HandleInput(const InputEvent& event) {
    if (!IsUp()) return Action::None;
    switch (event.type) {
        case InputEvent::Type::KeyDown:
            if (event.key == "escape" && Close()) return Action::Closed;
            return Action::None;
        case InputEvent::Type::PointerDown:
            if (event.finger != 0) return Action::None;
            _pressOnClose = CloseButton().Contains(event.x, event.y);
            _pressOnCard = !_pressOnClose;
            return Action::None;
        case InputEvent::Type::PointerUp: {
            if (event.finger != 0) return Action::None;
            const bool onClose = CloseButton().Contains(event.x, event.y);
            const bool pressedClose = _pressOnClose;
            const bool pressedCard = _pressOnCard;
            _pressOnClose = _pressOnCard = false;
            // The press must start and end on the button; sliding on or off it does nothing.
            if (pressedClose && onClose) return Close() ? Action::Closed : Action::None;
            if (pressedCard && !onClose) return Action::Clicked;
            return Action::None;
        }
        default:
            return Action::None;
    }
}

}  // namespace engine
