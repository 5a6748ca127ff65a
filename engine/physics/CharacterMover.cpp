/*
 * Moves an upright capsule through the physics world by sweeps instead of forces. Move() frees the
 * capsule from overlaps, rises, slides horizontally and then looks for ground below, with MoveRun
 * holding the position, flags and hits on the way. Only the final result goes to the transform and
 * the members, and after that the behaviours hear of the hits. The grounded state left by one
 * Move() decides whether the next may step up or follow the ground down.
 */
#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/Tessellate.h"

namespace engine {
namespace {

using physics_detail::ColliderState;
using physics_detail::PhysicsWorld;
using physics_detail::StateAccess;

// Each pass handles one obstacle; motion still left after the fourth is dropped.
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 3;
constexpr float kTiny = 1e-5f;
constexpr float kEdgeProbe = 0.01f;  // metres past an edge where the ground is looked for
const glm::vec3 kUp(0, 1, 0);

// Holds a Ref, since a behaviour may destroy the collider before its hit is reported.
struct PendingHit {
    Ref<Collider> collider;
    glm::vec3 point, normal;
};

// One Move: the sweeps and what they touched.
class MoveRun {
public:
    // The skin gets a small minimum so that a gap always remains. The slope limit becomes a
    // cosine, to be compared directly with a normal's upward part.
    MoveRun(PhysicsWorld& world, ColliderState& self, const CharacterMover& mover)
        : _world(world),
          _self(self),
          _skin(std::max(mover.SkinWidth(), 1e-4f)),
          _cosLimit(std::cos(glm::radians(std::clamp(mover.SlopeLimit(), 0.0f, 90.0f)))) {}

    glm::vec3 pos{0.0f};
    uint32_t flags = MoveNone;
    bool grounded = false;
    std::vector<PendingHit> hits;

    // At a limit of 45 degrees the cosine is 0.707: a 40 degree slope (0.766) is walkable, one of
    // 50 degrees (0.643) is not.
    bool Walkable(const glm::vec3& n) const { return glm::dot(n, kUp) >= _cosLimit - 1e-4f; }

    // Pushes the capsule out of what it overlaps before any sweep starts; one correction can lead
    // into another collider, hence several passes.
    void Recover() {
        for (int i = 0; i < kRecoverIterations; ++i) {
            const glm::vec3 c = _world.RecoverMover(_self, pos);
            if (glm::length(c) < kTiny) break;
            pos += c;
        }
    }

    // Moves straight by `delta` as far as nothing blocks it; returns the hit (fraction < 1).
    PhysicsWorld::SweepHit Straight(const glm::vec3& delta) {
        const float len = glm::length(delta);
        if (len < kTiny) return {};
        PhysicsWorld::SweepHit hit = _world.SweepMover(_self, pos, pos + delta);
        if (!hit.collider) {
            pos += delta;
            return hit;
        }
        // Stops a skin width short: 2 m with a hit at fraction 0.5 and a skin of 0.08 moves 0.92
        // m. Already closer than the skin, it stays put instead of backing off.
        pos += delta / len * std::max(0.0f, hit.fraction * len - _skin);
        Record(hit);
        return hit;
    }

    // Moves by `delta`, sliding along what it meets; walls stop the part of the motion into
    // them, walkable slopes lead it up or down.
    void Slide(glm::vec3 delta) {
        for (int i = 0; i < kSlideIterations && glm::length(delta) > kTiny; ++i) {
            const glm::vec3 before = pos;
            PhysicsWorld::SweepHit hit = Straight(delta);
            if (!hit.collider) return;
            const float moved = glm::length(pos - before);
            // Based on the distance really moved, so the skin gap is part of the rest: 0.6 m of 1
            // m leaves 0.4 m to slide.
            glm::vec3 rest = delta * std::max(0.0f, 1.0f - moved / glm::length(delta));
            const glm::vec3 n = hit.normal;
            if (n.y < -0.1f) flags |= MoveAbove;
            if (Walkable(n)) {
                flags |= MoveBelow;
                rest -= n * glm::dot(rest, n);
            } else {
                flags |= MoveSides;
                // The normal is flattened so that a steep slope acts as an upright wall. Under a
                // flat ceiling nothing remains of it, and cutting the rise below ends the jump.
                glm::vec3 wall = n - kUp * glm::dot(n, kUp);
                if (glm::length(wall) > kTiny) {
                    wall = glm::normalize(wall);
                    rest -= wall * glm::dot(rest, wall);
                }
                if (rest.y > 0) rest.y = 0;  // steep surfaces do not lift
            }
            delta = rest;
        }
    }

    // Keeps the first touch per collider, so one Move() reports each collider at most once however
    // often the sweeps meet it.
    void Record(const PhysicsWorld::SweepHit& hit) {
        for (const PendingHit& h : hits)
            if (h.collider == hit.collider->ref) return;
        hits.push_back({hit.collider->ref, hit.point, hit.normal});
    }

    float Skin() const { return _skin; }

    // A rounded bottom touching an edge sees a steep normal; what counts is the surface just
    // past the edge. Looks straight down there, within `reach` below the capsule's bottom.
    bool StandsOnEdge(const PhysicsWorld::SweepHit& hit, const glm::vec3& axis, float bottom,
                      float reach, float highest) {
        // Points from the capsule's axis out to the contact. A contact right below the axis gives
        // no direction and so is no edge.
        glm::vec3 out = hit.point - axis;
        out.y = 0;
        if (glm::length(out) < kTiny) return false;
        const glm::vec3 at = hit.point + glm::normalize(out) * kEdgeProbe;
        // With a reach of 0.3, the bottom at 0 and the contact at 0.1, the ray runs from 0.4 down
        // to -0.21.
        const glm::vec3 from(at.x, std::max(hit.point.y, bottom) + reach, at.z);
        const PhysicsWorld::SweepHit below =
            _world.RayForMover(_self, from, from - kUp * (2 * reach + kEdgeProbe));
        // The surface must be the edge's own top, no higher than a step from where the move began.
        return below.collider && Walkable(below.normal) && below.point.y <= highest + _skin &&
               below.point.y >= hit.point.y - kEdgeProbe;
    }

private:
    PhysicsWorld& _world;
    ColliderState& _self;
    float _skin;
    float _cosLimit;
};

}  // namespace

BL_REGISTER_COMPONENT(CharacterMover, t) {
    t.Base<Collider>();
    t.Field("radius", &CharacterMover::radius);
    t.Field("height", &CharacterMover::height);
    t.Field("slopeLimit", &CharacterMover::slopeLimit);
    t.Field("stepOffset", &CharacterMover::stepOffset);
    t.Field("skinWidth", &CharacterMover::skinWidth);
    t.Field("minMoveDistance", &CharacterMover::minMoveDistance);
}

void CharacterMover::SetRadius(float metres) {
    radius = metres;
    Refresh();
}

void CharacterMover::SetHeight(float metres) {
    height = metres;
    Refresh();
}

void CharacterMover::SetSkinWidth(float metres) {
    skinWidth = metres;
    Refresh();
}

// The larger horizontal scale counts, and the radius never drops below 1 mm.
float CharacterMover::WorldRadius() const {
    const glm::vec3 s = glm::abs(GetTransform().LossyScale());
    return std::max(std::abs(radius) * std::max(s.x, s.z), 1e-3f);
}

// Never less than twice the radius, so the straight part passed to AppendCapsule() cannot be
// negative.
float CharacterMover::WorldHeight() const {
    return std::max(std::abs(height) * std::abs(GetTransform().LossyScale().y), 2 * WorldRadius());
}

// The frame takes no rotation, so the capsule stands upright however the object is turned.
void CharacterMover::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    const glm::mat4 frame = glm::translate(glm::mat4(1.0f), GetTransform().TransformPoint(Center()));
    physics_detail::AppendCapsule(frame, WorldRadius(), WorldHeight() * 0.5f - WorldRadius(), 1,
                                  out);
}

// Returns the flags of what was touched. A motion shorter than minMoveDistance returns the
// previous flags and leaves velocity and grounded state alone.
uint32_t CharacterMover::Move(const glm::vec3& motion) {
    PhysicsWorld* world = physics_detail::WorldOf(*this);
    if (!world || !IsActiveAndEnabled() || !StateAccess::Of(*this)) return MoveNone;
    if (glm::length(motion) < minMoveDistance) return _flags;
    world->Sync();
    // Fetched again after Sync() rather than kept across it, and checked again for the same
    // reason.
    ColliderState* self = StateAccess::Of(*this);
    if (!self) return MoveNone;

    Transform& t = GetTransform();
    const glm::vec3 start = t.TransformPoint(Center());
    MoveRun run(*world, *self, *this);
    run.pos = start;
    run.Recover();

    const float vertical = glm::dot(motion, kUp);
    const glm::vec3 horizontal = motion - kUp * vertical;
    const bool moving = glm::length(horizontal) > kTiny;

    // Up: a jump first, then the step offset so that low ledges pass under the capsule.
    if (vertical > 0) run.Slide(kUp * vertical);
    float lifted = 0;
    if (moving && stepOffset > 0 && _grounded) {
        const glm::vec3 before = run.pos;
        // Goes straight, so a low ceiling cuts the lift without pushing the capsule sideways; the
        // height really gained is measured and added to the fall below.
        run.Straight(kUp * stepOffset);
        lifted = run.pos.y - before.y;
    }
    run.Slide(horizontal);

    // Down: the requested fall, the lift, and (when walking on the ground) enough to follow
    // a step or slope down; only the requested part is taken when no ground is found.
    const float fall = std::max(-vertical, 0.0f) + lifted;
    // A jump gets no follow distance, or the ground would pull the capsule back at once.
    const float follow = (_grounded && vertical <= 0) ? stepOffset : 0.0f;
    // With a requested fall of 0.1, a lift of 0.3, a step offset of 0.3 and a skin of 0.08, the
    // probe is 0.4 + 0.3 + 0.16 = 0.86 m.
    const float probe = fall + follow + 2 * run.Skin();
    const glm::vec3 above = run.pos;
    PhysicsWorld::SweepHit ground = world->SweepMover(*self, above, above - kUp * probe);
    if (ground.collider) {
        const float reach = ground.fraction * probe;
        const float drop = std::max(0.0f, reach - run.Skin());
        const float bottom = above.y - WorldHeight() * 0.5f - ground.fraction * probe;
        const bool edge = !run.Walkable(ground.normal) && ground.normal.y > 0 &&
                          run.StandsOnEdge(ground, above - kUp * (ground.fraction * probe), bottom,
                                           stepOffset, start.y - WorldHeight() * 0.5f + stepOffset);
        if (run.Walkable(ground.normal) || edge) {
            // The drop may exceed the requested fall by the follow distance, which keeps the
            // capsule on the ground when walking down steps.
            run.pos = above - kUp * drop;
            run.grounded = true;
            run.flags |= MoveBelow;
            run.Record(ground);
        } else {
            // Too steep to stand on: fall as asked, sliding down along it.
            const float taken = std::min(drop, fall);
            run.pos = above - kUp * taken;
            run.Record(ground);
            run.flags |= MoveSides;
            const float left = fall - taken;
            if (left > kTiny) {
                // Straight down with its part into the surface removed, which leaves the direction
                // of steepest descent.
                glm::vec3 downhill = -kUp - ground.normal * glm::dot(-kUp, ground.normal);
                if (glm::length(downhill) > kTiny) run.Slide(glm::normalize(downhill) * left);
            }
        }
    } else {
        run.pos = above - kUp * fall;
    }

    const glm::vec3 achieved = run.pos - start;
    // The sweeps track the capsule's centre, so the object is moved by the difference and keeps
    // its offset from it.
    t.SetPosition(t.Position() + achieved);
    const float dt = Time::DeltaTime();
    // The velocity achieved, not the one asked for: a blocked move gives less, and a frame without
    // time gives zero.
    _velocity = dt > 0 ? achieved / dt : glm::vec3(0.0f);
    _grounded = run.grounded;
    _flags = run.flags;

    // The hits go to this object's behaviours once the move is over.
    const Ref<CharacterMover> me(this);
    // Collected before the first call because a handler may add or remove components, which would
    // upset a loop over them.
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& c : GetObject().Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) receivers.emplace_back(b);
    const float length = glm::length(motion);
    // Copied because a handler may destroy this mover; from here on no member is read.
    const uint32_t result = _flags;
    for (const PendingHit& h : run.hits) {
        for (const Ref<Behaviour>& ref : receivers) {
            // Resolved anew for each call, since the handler before it may have destroyed the
            // mover, the collider or the next receiver.
            CharacterMover* mover = me.Get();
            Collider* other = h.collider.Get();
            Behaviour* b = ref.Get();
            if (!mover || !other) break;
            if (!b || !b->IsActiveAndEnabled()) continue;
            ControllerHit hit;
            hit.controller = mover;
            hit.collider = other;
            hit.rigidBody =
                StateAccess::Of(*other) && StateAccess::Of(*other)->body ? StateAccess::Of(*other)->body->body : nullptr;
            hit.point = h.point;
            hit.normal = h.normal;
            hit.moveDirection = length > 0 ? motion / length : glm::vec3(0.0f);
            hit.moveLength = length;
            b->OnControllerHit(hit);
        }
    }
    return result;
}

}  // namespace engine
