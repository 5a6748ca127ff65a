/*
 * Runs one world's physics through a PhysicsWorld and keeps a process-wide list that leads from a
 * World to its system. A fixed step syncs, simulates, writes poses back and collects contacts;
 * their callbacks wait for OnAfterFixedStep. The unload, load, update and step hooks share one
 * mark in the contact tracker, the scene being unloaded: OnSceneUnloading sets it and whichever of
 * the others runs next clears it. Queries only settle the trigger option here before they are
 * passed on.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

constexpr const char* kLayersFile = "physics/layers.json";

// The systems alive, by world: queries find theirs without searching the world's systems.
std::vector<std::pair<const World*, PhysicsSystem*>>& Registry() {
    // Built on the first call, so the order in which static objects are initialised does not
    // matter.
    static std::vector<std::pair<const World*, PhysicsSystem*>> systems;
    return systems;
}

// The global setting is read at each query, so changing it affects the very next one.
bool Resolve(QueryTriggers triggers) {
    switch (triggers) {
        case QueryTriggers::Ignore:
            return false;
        case QueryTriggers::Collide:
            return true;
        case QueryTriggers::UseGlobal:
            break;
    }
    return PhysicsLayers::Current().QueriesHitTriggers();
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : _world(world) {
    const std::string& root = world.Scenes().ContentRoot();
    // With no content root or no file, the shared table stays as it is, including whatever an
    // earlier world loaded into it.
    if (!root.empty()) {
        const std::string path = (std::filesystem::path(root) / kLayersFile).string();
        if (std::filesystem::exists(path)) {
            if (auto error = PhysicsLayers::Current().LoadFile(path)) {
                Log::Error("bad physics layers: " + error->ToString());
                // Construction still goes on: a failed load leaves the layer table unchanged, so
                // the PhysicsWorld below can be built.
                world.SetFatalError(*error);
            }
        }
    }
    _impl = std::make_unique<physics_detail::PhysicsWorld>(world);
    // Registered last, so that Of() finds only a system whose _impl exists.
    Registry().emplace_back(&world, this);
}

PhysicsSystem::~PhysicsSystem() {
    // This runs before the members are destroyed, so Of() no longer returns this system while
    // _impl is torn down.
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const auto& e) { return e.second == this; }),
            r.end());
}

PhysicsSystem* PhysicsSystem::Of(World& world) {
    for (const auto& [w, system] : Registry())
        if (w == &world) return system;
    return nullptr;
}

void PhysicsSystem::OnSceneUnloading(Scene& scene) {
    _impl->Contacts().SetUnloadingScene(&scene);
}

// An unload runs to its end inside the scene manager: any later hook finds it done.
void PhysicsSystem::OnSceneLoaded(Scene&) {
    _impl->Contacts().SetUnloadingScene(nullptr);
}

void PhysicsSystem::OnAfterUpdate() {
    _impl->Contacts().SetUnloadingScene(nullptr);
}

void PhysicsSystem::OnFrameEnd() {
    _impl->Contacts().SetUnloadingScene(nullptr);
}

void PhysicsSystem::OnFixedStep(float dt) {
    _impl->Contacts().SetUnloadingScene(nullptr);
    // Sync must come before Step so that the simulation starts from the current transforms.
    _impl->Sync();
    _impl->Step(dt);
    _impl->WriteBack();
    _impl->Contacts().Collect();
}

void PhysicsSystem::OnAfterFixedStep() {
    _impl->Contacts().Dispatch();
    if (!_world.GetTrace().Enabled()) return;
    // Bodies are counted only while tracing. The event marks the change from moving to rest: awake
    // counts of 3, 1, 0, 0 emit once, at the first 0, and a world that never moved emits nothing.
    const int awake = AwakeBodyCount();
    if (awake > 0) {
        _wasMoving = true;
    } else if (_wasMoving) {
        _wasMoving = false;
        const Time& time = _world.GetTime();
        _world.GetTrace().Emit(time.FrameCount(), time.ScaledTime(), "physics_rest",
                               Value::MakeObject({{"bodies", DynamicBodyCount()}}));
    }
}

glm::vec3 PhysicsSystem::Gravity() const {
    return _impl->Gravity();
}

void PhysicsSystem::SetGravity(const glm::vec3& g) {
    _impl->SetGravity(g);
}

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                            float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return _impl->Raycast(origin, direction, hit, maxDistance, mask, Resolve(triggers));
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& center, float radius,
                                                    LayerMask mask, QueryTriggers triggers) {
    return _impl->OverlapSphere(center, radius, mask, Resolve(triggers));
}

void PhysicsSystem::CollectDebugData(PhysicsDebugData& out, bool shapes, bool contacts) {
    _impl->CollectDebugData(out, shapes, contacts);
}

int PhysicsSystem::DynamicBodyCount() const {
    int n = 0;
    for (const auto& b : _impl->Bodies())
        n += b->inWorld && b->Kind() == physics_detail::BodyKind::Dynamic;
    return n;
}

int PhysicsSystem::AwakeBodyCount() const {
    int n = 0;
    for (const auto& b : _impl->Bodies())
        n += b->inWorld && b->Kind() == physics_detail::BodyKind::Dynamic && b->rb->isActive();
    return n;
}

size_t PhysicsSystem::TouchingPairCount() const {
    return _impl->Contacts().TouchingCount();
}

}  // namespace engine
