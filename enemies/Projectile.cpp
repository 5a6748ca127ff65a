/*
 * Flies an arrow from its release to one of three ends: a hit, a cut or a timeout. Activate starts
 * the life timer and sets `_startMove`, which lets Update cast ahead and move. Whichever end comes
 * first sets `_gone`, stops the timer and destroys the object; later ends return at once.
 */
#include "enemies/Projectile.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/TrailRenderer.h"
#include "engine/routine/Scheduler.h"
#include "player/PlayerController.h"

BL_REGISTER_COMPONENT(Projectile, t) {
    t.Base<engine::Behaviour>();
    t.Field("speed", &Projectile::speed);
    t.Field("CollisionMask", &Projectile::CollisionMask);
    t.Field("lifeTime", &Projectile::lifeTime);
    t.Operation("Activate", &Projectile::Activate);
    t.Operation("OnSlice", &Projectile::OnSlice);
}

namespace {

// `hit` stays null for phases that met no object, and the field is then left out of the event.
void TraceArrow(const Projectile& arrow, const char* phase, const std::string* hit = nullptr) {
    engine::Value::Object fields{{"object", arrow.GetObject().InstanceId()}, {"phase", phase}};
    if (hit) fields.emplace_back("hit", *hit);
    engine::Trace::Event("arrow", engine::Value(std::move(fields)));
}

}  // namespace

std::string Projectile::LifeTag() const {
    // The instance id keeps tags apart, so killing one arrow's timer leaves the others running.
    return "_Life" + std::to_string(GetObject().InstanceId());
}

void Projectile::Activate() {
    engine::Scheduler::Run(_Life(this, lifeTime), LifeTag());
    _startMove = true;
    // The trail starts with the flight, not while the arrow rides in the hand.
    if (auto* trail = GetObject().GetComponent<engine::TrailRenderer>()) {
        // Drops points gathered before the release, so the trail begins at the hand.
        trail->Clear();
        trail->emitting = true;
    }
    TraceArrow(*this, "release");
    OnReleased.Raise(GetTransform().Position());
}

void Projectile::Update() {
    if (!_startMove) return;
    const float distance = speed * engine::Time::DeltaTime();
    // The ray must start from the position before the move. At speed 20 and a frame of 0.02 s the
    // move is 0.4, and the ray reaches 0.5 with the default skin width.
    CheckCollisions(distance);
    engine::Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + transform.Forward() * distance);
}

void Projectile::CheckCollisions(float moveDistance) {
    const engine::Transform& transform = GetTransform();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform.Position(), transform.Forward(), hit,
                                 moveDistance + _skinWidth, CollisionMask,
                                 engine::QueryTriggers::Collide))
        OnHitObject(*hit.collider, hit.point);
}

void Projectile::OnHitObject(engine::Collider& c, const glm::vec3& point) {
    // The object lasts until the end of the frame, so a second contact or a cut could still
    // arrive; without this guard it would trace and destroy twice.
    if (_gone) return;
    _gone = true;
    TraceArrow(*this, "hit", &c.GetObject().Name());
    OnHit.Raise(point);
    // Looks only on the object that holds the collider; anything without a PlayerController there
    // just ends the flight.
    if (PlayerController* player = c.GetObject().GetComponent<PlayerController>())
        player->GetDamage(false);
    engine::Scheduler::KillAll(LifeTag());
    engine::World::Current()->Destroy(GetObject());
    _startMove = false;
}

void Projectile::OnSlice() {
    Vanish("cut");
}

void Projectile::Vanish(const char* phase) {
    // Shared by cut and timeout: unlike a hit, it raises no OnHit and does no damage.
    if (_gone) return;
    _gone = true;
    TraceArrow(*this, phase);
    engine::Scheduler::KillAll(LifeTag());
    engine::World::Current()->Destroy(GetObject());
    _startMove = false;
}

engine::Routine Projectile::_Life(engine::Ref<Projectile> self, float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (Projectile* arrow = self.Get()) arrow->Vanish("timeout");
}
