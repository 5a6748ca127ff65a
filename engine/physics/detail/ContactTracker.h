#pragma once
// Engine-internal: turns the manifolds of a step into enter/stay/exit events per pair of
// colliders and calls the behaviours after the step (see PhysicsSystem.h for the rules).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsDebugData.h"

namespace engine {
class Behaviour;
class Scene;
class Collider;
}  // namespace engine

namespace engine::physics_detail {

class PhysicsWorld;
struct ColliderState;

class ContactTracker {
public:
    explicit ContactTracker(PhysicsWorld& world) : _world(world) {}

    // After a step: compares the touching pairs with those of the last step and queues events.
    void Collect();
    // Calls the queued events' behaviours (after the step).
    void Dispatch();
    // A collider leaves the world: the exits of its pairs, at once.
    void ColliderLeaving(ColliderState& c);

    // While a scene unloads, its own objects are not called back for the exits it causes.
    void SetUnloadingScene(const Scene* scene) { _unloading = scene; }

    size_t TouchingCount() const { return _touching.size(); }
    void AppendDebugContacts(PhysicsDebugData& out) const;

private:
    static constexpr int kMaxPoints = 4;
    struct Pair {
        uint64_t key = 0;
        Ref<Collider> a, b;  // a has the smaller instance id
        Ref<SceneObject> bodyObjectA,
            bodyObjectB;  // the bodies' objects when they differ from the colliders'
        int idA = 0, idB = 0;
        bool trigger = false;
        int count = 0;
        std::array<ContactPoint, kMaxPoints> points;  // normals from b towards a
        glm::vec3 relativeVelocity{0.0f};             // a's minus b's
    };
    // A pair whose shapes are close but not touching yet, with its relative velocity when
    // it first came close (the solver slows bodies before they touch).
    struct Approach {
        uint64_t key;
        glm::vec3 velocity;
    };
    enum class Kind { Enter, Stay, Exit };
    struct Event {
        Kind kind;
        Pair pair;
    };

    void AddManifold(int index);
    void MergeFresh();
    const Pair* FindTouching(uint64_t key) const;
    const Approach* FindApproach(uint64_t key) const;
    void Deliver(const Event& e);
    void DeliverSide(const Event& e, bool sideA);
    bool MayHaveReceivers(Collider& c);
    void TraceEvent(const Event& e) const;

    PhysicsWorld& _world;
    std::vector<Pair> _touching;  // sorted by key
    std::vector<Pair> _fresh;     // this step's, sorted and merged after collecting
    std::vector<Approach> _approaching, _approachingNext;  // sorted by key
    std::vector<Event> _queue;
    bool _dispatching = false;
    const Scene* _unloading = nullptr;
    uint32_t _epoch = 1;  // of the running dispatch, for the receivers cache
    std::vector<Ref<Behaviour>> _receivers;
};

}  // namespace engine::physics_detail
