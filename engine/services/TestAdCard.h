#pragma once
// TestAdCard: the full-screen card of the desktop test ad network, as a state machine that runs
// headless. Drawing is TestAdOverlay's; this holds what is shown and reacts to input.
//
//   Hidden --Show--> Counting --countdown over--> Closable --Close--> Hidden
//
// While the card is up (Counting or Closable) it takes all input. The close button closes it
// only once the countdown is over; so does the Escape key. A press released on the card outside
// the close button is a click on the ad. Times are the world's unscaled clock in seconds, so the
// countdown runs while the game's time scale is 0. Positions are window pixels, origin top left.

#include "engine/core/InputEvent.h"

namespace engine {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

class TestAdCard {
public:
    enum class State { Hidden, Counting, Closable };
    enum class Action { None, Clicked, Closed };

    explicit TestAdCard(float countdownSeconds = 3.0f) : _countdownSeconds(countdownSeconds) {}

    void Show(double now);
    // Moves Counting to Closable once the countdown is over.
    void Update(double now);
    // Closes a closable card; false (and nothing changes) otherwise.
    bool Close();
    // One input event while the card may be up; what it did to the card.
    Action HandleInput(const InputEvent& event);

    State GetState() const { return _state; }
    bool IsUp() const { return _state != State::Hidden; }
    bool CanClose() const { return _state == State::Closable; }
    // Whole seconds left on the countdown, as the card shows them (0 once closable).
    int SecondsLeft(double now) const;
    float CountdownSeconds() const { return _countdownSeconds; }

    // The window size the card covers (the overlay sets it each frame it draws).
    void SetViewSize(int width, int height);
    int ViewWidth() const { return _width; }
    int ViewHeight() const { return _height; }
    PixelRect CloseButton() const;

private:
    float _countdownSeconds;
    State _state = State::Hidden;
    double _shownAt = 0;
    int _width = 540;  // the engine's default portrait screen until the overlay reports a size
    int _height = 960;
    bool _pressOnClose = false;
    bool _pressOnCard = false;
};

}  // namespace engine
