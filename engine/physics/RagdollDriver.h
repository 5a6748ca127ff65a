#pragma once
// RagdollDriver: the steering input of an active ragdoll. A character that carries one hands it
// its two input axes each frame instead of moving its own body; the driver keeps the latest
// values for whatever balances and pushes the ragdoll. Today it only records them.
//
// Axes are -1..1 as given: `vertical` forward (+) and backward (-), `horizontal` right (+) and
// left (-), in the character's control frame.

#include "engine/core/Component.h"

namespace engine {

class RagdollDriver : public Component {
public:
    void SetInput(float vertical, float horizontal);
    float Vertical() const { return _vertical; }
    float Horizontal() const { return _horizontal; }

private:
    float _vertical = 0;
    float _horizontal = 0;
};

}  // namespace engine
