/*
 * Records the target's height once in Start, then writes it back on each Update while keeping the
 * current x and z.
 */
#include "util/Test.h"

#include "engine/content/ComponentRegistry.h"
#include "util/GameElement.h"

void Test::Start() {
    Y = target->Position().y;
}

void Test::Update() {
    const glm::vec3 p = target->Position();
    target->SetPosition({p.x, Y, p.z});
}

BL_REGISTER_COMPONENT(Test, t) {
    t.Base<engine::Behaviour>();
    t.Field("target", &Test::target);
}

BL_REGISTER_COMPONENT(GameElement, t) {
    t.Base<engine::Behaviour>();
}
