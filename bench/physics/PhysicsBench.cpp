// The engine's physics frame against raw Bullet stepping the same world.
//
// The world (both sides):
//  - a static triangle-mesh arena of 64 x 64 quads (8,192 triangles) with gentle bumps, 40 m x 40
//  m;
//  - 40 static boxes of 1 x 2 x 1 m as walls and obstacles;
//  - N convex hulls of 32 points (random points on a squashed sphere, like cut fragments), 1 kg,
//    dropped once at the start in a 6 x 6 m area, stacked in layers of 36;
//  - a capsule character (radius 0.35 m, 1.7 m tall, steps of 0.35 m) walking a circle at 5 m/s;
//  - 32 closest-hit rays a frame from the character out to a 12 m circle;
//  - a fixed step of 1/60 s, one step a frame, 600 frames from the drop.
// The raw side is plain Bullet with its kinematic character controller; the engine side builds the
// same world through the engine's components (MeshCollider, BoxCollider, ConvexCollider and
// RigidBody, a CharacterMover moved from FixedUpdate, Physics::Raycast) and runs whole world
// frames. Each repetition builds both worlds afresh and steps them frame by frame in turn (the
// order alternating), so both see the same phase of the drop and the same load of the machine;
// the ratio is the engine's time over raw Bullet's for the same 600 frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/support/RatioReporter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 600;
constexpr double kRatioLimit = 1.05;
constexpr int kGrid = 64;
constexpr float kArenaSize = 40.0f;
constexpr int kBoxes = 40;
constexpr glm::vec3 kBoxHalfExtents{0.5f, 1.0f, 0.5f};
constexpr int kHullPoints = 32;
// The engine keeps hulls' margins thin (0.02 m against Bullet's default 0.04 m) so that cut pieces
// rest close to what they lie on; the thinner margin makes Bullet's contact tests costlier. The
// second argument gives the raw side the same margin, to tell that cost from the engine's own.
constexpr float kEngineHullMargin = 0.02f;
constexpr int kDistinctHulls = 16;
constexpr float kCapsuleRadius = 0.35f, kCapsuleCylinder = 1.0f, kStepHeight = 0.35f;
constexpr glm::vec3 kCharacterStart{8, 2, 0};
constexpr float kWalkSpeed = 5.0f;
constexpr float kTurnPerFrame = 0.01f;  // radians
constexpr float kGravity = 9.81f;
constexpr int kRays = 32;
constexpr float kRayCircle = 12.0f, kRayHeight = 0.5f;

struct Arena {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
};

Arena MakeArena() {
    Arena a;
    const float cell = kArenaSize / kGrid;
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x)
            a.vertices.push_back({x * cell - kArenaSize / 2,
                                  0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f),
                                  z * cell - kArenaSize / 2});
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            const int a0 = z * (kGrid + 1) + x, b = a0 + 1, c = a0 + kGrid + 1, d = c + 1;
            a.indices.insert(a.indices.end(), {a0, c, b, b, c, d});
        }
    return a;
}

glm::vec3 BoxPosition(int i) {
    return {-18 + (i % 10) * 4.0f, 1.0f, -18 + (i / 10) * 12.0f};
}

// Random points on a squashed sphere; one of kDistinctHulls shapes, chosen by `seed`.
std::vector<glm::vec3> HullPoints(unsigned seed) {
    std::srand(seed);
    std::vector<glm::vec3> points;
    for (int i = 0; i < kHullPoints; ++i) {
        const float u = std::rand() / float(RAND_MAX) * 6.2831853f;
        const float v = std::acos(2.0f * (std::rand() / float(RAND_MAX)) - 1.0f);
        points.push_back({0.4f * std::sin(v) * std::cos(u), 0.25f * std::cos(v),
                          0.3f * std::sin(v) * std::sin(u)});
    }
    return points;
}

std::vector<std::vector<glm::vec3>> MakeHulls() {
    std::vector<std::vector<glm::vec3>> hulls;
    for (int i = 0; i < kDistinctHulls; ++i) hulls.push_back(HullPoints(1234u + i));
    return hulls;
}

glm::vec3 PiecePosition(int i) {
    return {-3.0f + (i % 6), 1.0f + 0.6f * (i / 36), -3.0f + ((i / 6) % 6)};
}

glm::vec3 WalkStep(int frame) {
    const float a = frame * kTurnPerFrame;
    return glm::vec3(-std::sin(a), 0, std::cos(a)) * (kWalkSpeed * kStep);
}

glm::vec3 RayTarget(int ray) {
    const float b = 6.2831853f * ray / kRays;
    return {kRayCircle * std::cos(b), kRayHeight, kRayCircle * std::sin(b)};
}

// What a side did, so that a reader sees both worlds did the same work.
struct Work {
    int awake = 0;
    int rayHits = 0;
    glm::vec3 character{0.0f};
};

// ---- the engine ----

class Walker : public engine::Behaviour {
public:
    int frame = 0;
    int rayHits = 0;
    float fallSpeed = 0;

protected:
    void FixedUpdate() override {
        auto* mover = GetComponent<engine::CharacterMover>();
        fallSpeed = mover->IsGrounded() ? 0.0f : fallSpeed + kGravity * kStep;
        mover->Move(WalkStep(frame) - glm::vec3(0, fallSpeed * kStep, 0));
        const glm::vec3 eye = GetTransform().Position();
        engine::RaycastHit hit;
        for (int r = 0; r < kRays; ++r) {
            const glm::vec3 to = RayTarget(r) - eye;
            rayHits += engine::Physics::Raycast(eye, to, hit, glm::length(to));
        }
        ++frame;
    }
};

struct EngineWorld {
    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    Walker* walker = nullptr;

    EngineWorld(int pieces, const Arena& arena, const std::vector<std::vector<glm::vec3>>& hulls) {
        engine::PhysicsLayers::Current().Reset();
        physics = &world.AddSystem<engine::PhysicsSystem>(world);
        physics->SetGravity({0, -kGravity, 0});
        engine::Time::SetFixedDeltaTime(kStep);
        auto* mesh = world.CreateObject("Arena").AddComponent<engine::MeshCollider>();
        mesh->SetTriangles(arena.vertices, arena.indices);
        for (int i = 0; i < kBoxes; ++i) {
            engine::SceneObject& box = world.CreateObject("Box");
            box.GetTransform().SetPosition(BoxPosition(i));
            box.AddComponent<engine::BoxCollider>()->SetSize(2.0f * kBoxHalfExtents);
        }
        for (int i = 0; i < pieces; ++i) {
            engine::SceneObject& piece = world.CreateObject("Piece");
            piece.GetTransform().SetPosition(PiecePosition(i));
            piece.AddComponent<engine::ConvexCollider>()->SetPoints(hulls[i % kDistinctHulls]);
            auto* body = piece.AddComponent<engine::RigidBody>();
            body->SetAngularDrag(0);  // Bullet's default: no damping
        }
        engine::SceneObject& character = world.CreateObject("Character");
        character.GetTransform().SetPosition(kCharacterStart);
        auto* mover = character.AddComponent<engine::CharacterMover>();
        mover->SetRadius(kCapsuleRadius);
        mover->SetHeight(kCapsuleCylinder + 2 * kCapsuleRadius);
        mover->SetStepOffset(kStepHeight);
        walker = character.AddComponent<Walker>();
    }

    void Frame() { world.RunFrame(kStep); }

    Work Done() const {
        return {physics->AwakeBodyCount(), walker->rayHits, walker->GetTransform().Position()};
    }
};

// ---- raw Bullet ----

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arenaArrays;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> motionStates;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    int pieceBodiesFrom = 0;
    btPairCachingGhostObject ghost;
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleCylinder};
    std::unique_ptr<btKinematicCharacterController> character;
    int frame = 0;
    int rayHits = 0;

    RawWorld(int pieces, const Arena& arena, const std::vector<std::vector<glm::vec3>>& hulls,
             bool engineMargin) {
        world.setGravity({0, -kGravity, 0});
        for (const glm::vec3& v : arena.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices = arena.indices;
        arenaArrays = std::make_unique<btTriangleIndexVertexArray>(
            int(indices.size() / 3), indices.data(), 3 * sizeof(int), int(arena.vertices.size()),
            vertices.data(), 3 * sizeof(btScalar));
        shapes.emplace_back(new btBvhTriangleMeshShape(arenaArrays.get(), true));
        Add(0, btVector3(0, 0, 0), shapes.back().get());
        shapes.emplace_back(new btBoxShape(Bt(kBoxHalfExtents)));
        for (int i = 0; i < kBoxes; ++i) Add(0, Bt(BoxPosition(i)), shapes.back().get());
        pieceBodiesFrom = static_cast<int>(bodies.size());
        for (int i = 0; i < pieces; ++i) {
            auto* hull = new btConvexHullShape();
            for (const glm::vec3& p : hulls[i % kDistinctHulls]) hull->addPoint(Bt(p), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            if (engineMargin) hull->setMargin(kEngineHullMargin);
            shapes.emplace_back(hull);
            Add(1, Bt(PiecePosition(i)), hull);
        }
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(kCharacterStart)));
        ghost.setCollisionShape(&capsule);
        ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        character = std::make_unique<btKinematicCharacterController>(&ghost, &capsule, kStepHeight,
                                                                     btVector3(0, 1, 0));
        world.addCollisionObject(
            &ghost, btBroadphaseProxy::CharacterFilter,
            btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        world.addAction(character.get());
    }

    void Add(float mass, const btVector3& at, btCollisionShape* shape) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motionStates.emplace_back(
            new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), at)));
        bodies.emplace_back(new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(
            mass, motionStates.back().get(), shape, inertia)));
        world.addRigidBody(bodies.back().get());
    }

    void Frame() {
        character->setWalkDirection(Bt(WalkStep(frame)));
        world.stepSimulation(kStep, 0);
        const btVector3 eye = ghost.getWorldTransform().getOrigin();
        for (int r = 0; r < kRays; ++r) {
            const btVector3 to = Bt(RayTarget(r));
            btCollisionWorld::ClosestRayResultCallback hit(eye, to);
            world.rayTest(eye, to, hit);
            rayHits += hit.hasHit();
        }
        ++frame;
    }

    Work Done() const {
        Work work;
        for (size_t i = static_cast<size_t>(pieceBodiesFrom); i < bodies.size(); ++i)
            work.awake += bodies[i]->isActive();
        work.rayHits = rayHits;
        const btVector3 at = ghost.getWorldTransform().getOrigin();
        work.character = {at.x(), at.y(), at.z()};
        return work;
    }

    ~RawWorld() {
        world.removeAction(character.get());
        world.removeCollisionObject(&ghost);
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

// ---- side by side ----

template <class Side>
double SecondsOfFrame(Side& side) {
    const Clock::time_point start = Clock::now();
    side.Frame();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(benchmark::State& state, const char* side, const Work& work) {
    const std::string prefix(side);
    state.counters[prefix + "_awake"] = work.awake;
    state.counters[prefix + "_ray_hits"] = work.rayHits;
    state.counters[prefix + "_x"] = work.character.x;
    state.counters[prefix + "_z"] = work.character.z;
}

// One iteration: both worlds built, then kFrames frames of each, interleaved. The time is the
// engine's; the raw side's and the ratio are counters.
void BM_PhysicsFrames(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    const Arena arena = MakeArena();
    const auto hulls = MakeHulls();
    for (auto _ : state) {
        EngineWorld engineSide(pieces, arena, hulls);
        RawWorld rawSide(pieces, arena, hulls, state.range(1) != 0);
        double engineSeconds = 0, rawSeconds = 0;
        for (int f = 0; f < kFrames; ++f) {
            if (f % 2 == 0) {
                engineSeconds += SecondsOfFrame(engineSide);
                rawSeconds += SecondsOfFrame(rawSide);
            } else {
                rawSeconds += SecondsOfFrame(rawSide);
                engineSeconds += SecondsOfFrame(engineSide);
            }
        }
        state.SetIterationTime(engineSeconds / kFrames);
        state.counters["raw_us"] = rawSeconds / kFrames * 1e6;
        state.counters["engine_us"] = engineSeconds / kFrames * 1e6;
        state.counters["ratio"] = engineSeconds / rawSeconds;
        Report(state, "engine", engineSide.Done());
        Report(state, "raw", rawSide.Done());
    }
    state.counters["pieces"] = pieces;
    state.counters["frames"] = kFrames;
}
BENCHMARK(BM_PhysicsFrames)
    ->Args({10, 0})
    ->Args({50, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench_support::RatioCheck> checks;
    for (const char* n : {"10", "50", "200"})
        checks.push_back({std::string("engine frame / raw Bullet frame, N = ") + n,
                          std::string("BM_PhysicsFrames/") + n + "/0", "", kRatioLimit, "ratio"});
    checks.push_back({"the same, N = 200, raw hulls with the engine's margin",
                      "BM_PhysicsFrames/200/1", "", kRatioLimit, "ratio"});
    return bench_support::RunWithRatios(argc, argv, std::move(checks));
}
