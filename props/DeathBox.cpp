#include "props/DeathBox.h"

#include "enemies/IDamageable.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"

BL_REGISTER_COMPONENT(DeathBox, t) {
    t.Base<engine::Behaviour>();
    t.Field("trigger", &DeathBox::trigger);
    t.Field("absolute", &DeathBox::absolute);
    t.Operation("TurnOffBox", &DeathBox::TurnOffBox);
}

namespace {

void TurnOffBoxOn(engine::SceneObject& half) {
    if (DeathBox* box = half.GetComponent<DeathBox>()) box->TurnOffBox();
}

}  // namespace

void DeathBox::OnTriggerEnter(engine::Collider& other) {
    if (other.IsTrigger()) return;
    engine::SceneObject& victim = other.GetObject();
    if (&victim == &GetTransform().Root().GetObject()) return;
    IDamageable* damageable = victim.GetComponent<IDamageable>();
    if (!damageable) return;
    engine::Trace::Event("death_box", engine::Value::MakeObject({{"object", GetObject().Name()},
                                                                 {"victim", victim.Name()},
                                                                 {"forced", absolute}}));
    damageable->GetDamage(absolute);
}

// Both halves are fresh copies of the cut object, each with an armed copy of this box, so both
// are switched off, and so is this one on the object that goes away.
void DeathBox::OnObjectSliced(engine::SceneObject&, engine::SceneObject& negative,
                              engine::SceneObject& positive) {
    TurnOffBoxOn(positive);
    TurnOffBoxOn(negative);
    TurnOffBox();
}

void DeathBox::TurnOffBox() {
    if (!Enabled()) return;
    if (engine::Collider* shape = trigger.Get()) shape->SetEnabled(false);
    SetEnabled(false);
    engine::Trace::Event("box_off", engine::Value::MakeObject({{"object", GetObject().Name()}}));
}
