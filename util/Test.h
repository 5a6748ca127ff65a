#pragma once
// Test: pins the height of `target` to the height it had when this component started.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class Test : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;

protected:
    void Start() override;
    void Update() override;

private:
    float Y = 0;
};
