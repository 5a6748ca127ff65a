#include "props/Explosive.h"

#include <algorithm>

#include "enemies/EnemyController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/services/HapticsService.h"
#include "engine/services/Services.h"

BL_REGISTER_COMPONENT(Explosive, t) {
    t.Base<engine::Behaviour>();
    t.Field("radius", &Explosive::radius);
    t.Field("force", &Explosive::force);
    t.Field("upwardsMod", &Explosive::upwardsMod);
    t.Field("ps", &Explosive::ps);
    t.Operation("Explode", &Explosive::Explode);
    t.Operation("Deactivate", &Explosive::Deactivate);
}

void Explosive::OnSlice() {
    Explode();
}

// The explosive's object is only removed at the end of the frame, so a second contact of the
// same swing would otherwise blow it up twice.
void Explosive::Explode() {
    if (_exploded) return;
    _exploded = true;
    PlayBlastEffect();
    const glm::vec3 center = GetTransform().Position();
    // Collected before anyone dies, so the pieces a death reveals fly by their own impulses.
    const std::vector<engine::Collider*> reached = engine::Physics::OverlapSphere(center, radius);
    for (engine::Collider* shape : reached) {
        engine::SceneObject& object = shape->GetObject();
        if (auto* enemy = object.GetComponent<EnemyController>()) enemy->GetDamage(false);
        if (auto* body = object.GetComponent<engine::RigidBody>())
            body->AddExplosionForce(force, center, radius, upwardsMod, engine::ForceMode::Impulse);
    }
    engine::Trace::Event("explosion",
                         engine::Value::MakeObject({{"object", GetObject().Name()},
                                                    {"hits", static_cast<int>(reached.size())}}));
    engine::Services::Haptics().Play(engine::HapticPattern::Heavy);
    OnExploded.Raise(center);
    Deactivate();
}

void Explosive::Deactivate() {
    GetObject().GetWorld().Destroy(GetObject());
}

// The effect leaves the explosive so it outlives it, and goes itself once its particles are done.
void Explosive::PlayBlastEffect() {
    engine::ParticleEffect* effect = ps.Get();
    if (!effect) return;
    effect->Detach();
    effect->Play();
    if (!effect->looping)
        GetObject().GetWorld().Destroy(effect->GetObject(),
                                       effect->duration + effect->lifetime.max);
}
