// The engine's fixed step against a raw Bullet program stepping the same world.
//
// The world: a static 8,000-triangle arena, N convex pieces falling and tumbling on it, one
// character mover walking a circle and 32 downward rays per step. The engine side runs whole
// frames of exactly one 0.02 s step (FixedUpdate moves the mover and casts the rays through
// the engine's API); the raw side does the same work with Bullet calls alone: the same
// shapes, the same sweeps for the mover (an overlap test, then up, forward and down sweeps),
// the same rays, and the same step. Both worlds are warmed up for 1 s first.
#include <cmath>
#include <random>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/support/RatioReporter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/ConvexCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmupSteps = 50;
constexpr int kRays = 32;
constexpr int kArenaCellsX = 40, kArenaCellsZ = 100;  // 8,000 triangles
constexpr float kArenaSize = 80.0f;
constexpr int kPointsPerPiece = 14;
constexpr float kHullMargin = 0.02f;  // the engine's hull margin
constexpr float kMoverRadius = 0.4f, kMoverHeight = 2.0f, kMoverSpeed = 3.0f;

float Height(float x, float z) {
    return 0.4f * std::sin(x / 6.0f) * std::cos(z / 9.0f);
}

struct Arena {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
};

Arena MakeArena() {
    Arena a;
    for (int j = 0; j <= kArenaCellsZ; ++j)
        for (int i = 0; i <= kArenaCellsX; ++i) {
            const float x = -kArenaSize / 2 + kArenaSize * i / kArenaCellsX;
            const float z = -kArenaSize / 2 + kArenaSize * j / kArenaCellsZ;
            a.vertices.push_back({x, Height(x, z), z});
        }
    for (int j = 0; j < kArenaCellsZ; ++j)
        for (int i = 0; i < kArenaCellsX; ++i) {
            const int v = j * (kArenaCellsX + 1) + i, up = v + kArenaCellsX + 1;
            a.indices.insert(a.indices.end(), {v, up, v + 1, v + 1, up, up + 1});
        }
    return a;
}

// Pieces: hulls of random points (like the halves of a cut), in a grid above the arena.
struct Piece {
    std::vector<glm::vec3> points;  // local, around the origin
    glm::vec3 position;
};

std::vector<Piece> MakePieces(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-0.4f, 0.4f);
    std::vector<Piece> pieces;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int k = 0; k < n; ++k) {
        Piece p;
        for (int i = 0; i < kPointsPerPiece; ++i)
            p.points.push_back({u(rng), u(rng) * 0.6f, u(rng)});
        p.position = {(k % side - side / 2) * 1.5f, 1.5f + (k / side) % 3,
                      (k / side - side / 2) * 1.5f};
        pieces.push_back(std::move(p));
    }
    return pieces;
}

// Every 2 s the pieces are thrown up again (the same impulses in both worlds), so that the
// step always has pieces in flight, as after a cut.
constexpr int kThrowEvery = 100;
glm::vec3 ThrowImpulse(int piece) {
    return {std::sin(piece * 1.7f), 4.0f, std::cos(piece * 1.3f)};
}
// The engine's angular drag of 0.05 as Bullet damping (RigidBody's conversion).
const float kAngularDamping = 1.0f - std::pow(1.0f / (1.0f + 0.05f * 0.02f), 50.0f);

glm::vec3 RayOrigin(int i, int step) {
    const float a = 0.37f * i + 0.05f * step;
    return {std::cos(a) * (3 + i * 0.4f), 10, std::sin(a) * (3 + i * 0.4f)};
}

// The mover walks a circle on its own, away from the pieces.
const glm::vec3 kMoverStart(28, 1, 25);

glm::vec3 MoverMotion(int step) {
    const float a = step * kStep * 0.5f;
    return glm::vec3(-std::sin(a), 0, std::cos(a)) * kMoverSpeed * kStep + glm::vec3(0, -0.2f, 0);
}

// ---- the engine ----

class StepWork : public engine::Behaviour {
public:
    int step = 0;
    float hits = 0;
    std::vector<engine::Ref<engine::RigidBody>> pieces;

protected:
    void FixedUpdate() override {
        if (step % kThrowEvery == 0)
            for (size_t i = 0; i < pieces.size(); ++i)
                if (auto* rb = pieces[i].Get())
                    rb->AddForce(ThrowImpulse(static_cast<int>(i)), engine::ForceMode::Impulse);
        GetComponent<engine::CharacterMover>()->Move(MoverMotion(step));
        engine::RaycastHit hit;
        for (int i = 0; i < kRays; ++i)
            if (engine::Physics::Raycast(RayOrigin(i, step), {0, -1, 0}, hit, 20))
                hits += hit.distance;
        ++step;
    }
};

struct EngineWorld {
    engine::World world;
    explicit EngineWorld(int n) {
        engine::PhysicsLayers::Current().Reset();
        world.AddSystem<engine::PhysicsSystem>(world);
        const Arena arena = MakeArena();
        auto* mesh = world.CreateObject("Arena").AddComponent<engine::MeshCollider>();
        mesh->SetTriangles(arena.vertices, arena.indices);
        std::vector<engine::Ref<engine::RigidBody>> bodies;
        for (const Piece& p : MakePieces(n)) {
            engine::SceneObject& o = world.CreateObject("Piece");
            o.GetTransform().SetPosition(p.position);
            o.AddComponent<engine::ConvexCollider>()->SetPoints(p.points);
            bodies.emplace_back(o.AddComponent<engine::RigidBody>());
        }
        engine::SceneObject& player = world.CreateObject("Player");
        player.GetTransform().SetPosition(kMoverStart);
        auto* mover = player.AddComponent<engine::CharacterMover>();
        mover->SetRadius(kMoverRadius);
        mover->SetHeight(kMoverHeight);
        mover->SetCenter({0, 1, 0});
        player.AddComponent<StepWork>()->pieces = bodies;
        for (int i = 0; i < kWarmupSteps; ++i) world.RunFrame(kStep);
    }
};

void BM_EngineStep(benchmark::State& state) {
    EngineWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.world.RunFrame(kStep);
    state.SetLabel(std::to_string(w.world.GetSystem<engine::PhysicsSystem>()->AwakeBodyCount()) +
                   " awake");
}

// ---- raw Bullet ----

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

struct IgnoreSelf : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    IgnoreSelf(const btCollisionObject* s, const btVector3& a, const btVector3& b)
        : ClosestConvexResultCallback(a, b), self(s) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
};

struct OverlapSelf : btCollisionWorld::ContactResultCallback {
    btVector3 push{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < 0) push += cp.m_normalWorldOnB * -cp.getDistance();
        (void)w0;
        return 0;
    }
};

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleMesh mesh;
    std::unique_ptr<btBvhTriangleMeshShape> arenaShape;
    btCollisionObject arena;
    std::vector<std::unique_ptr<btConvexHullShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btCapsuleShape capsule{kMoverRadius, kMoverHeight - 2 * kMoverRadius};
    btCollisionObject mover;
    btVector3 moverPos = Bt(kMoverStart);
    int step = 0;
    float hits = 0;

    explicit RawWorld(int n) {
        world.setGravity({0, -9.81f, 0});
        const Arena a = MakeArena();
        for (size_t i = 0; i < a.indices.size(); i += 3)
            mesh.addTriangle(Bt(a.vertices[a.indices[i]]), Bt(a.vertices[a.indices[i + 1]]),
                             Bt(a.vertices[a.indices[i + 2]]), false);
        arenaShape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true, true);
        arena.setCollisionShape(arenaShape.get());
        arena.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&arena);
        mover.setCollisionShape(&capsule);
        mover.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        mover.setActivationState(DISABLE_DEACTIVATION);
        mover.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), moverPos + btVector3(0, 1, 0)));
        world.addCollisionObject(&mover);
        for (const Piece& p : MakePieces(n)) {
            glm::vec3 c(0.0f);
            for (const auto& q : p.points) c += q;
            c /= static_cast<float>(p.points.size());
            auto hull = std::make_unique<btConvexHullShape>();
            for (const auto& q : p.points) hull->addPoint(Bt(q - c), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(kHullMargin);
            btVector3 inertia;
            hull->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, hull.get(), inertia);
            info.m_startWorldTransform.setOrigin(Bt(p.position + c));
            info.m_angularDamping = kAngularDamping;
            auto body = std::make_unique<btRigidBody>(info);
            world.addRigidBody(body.get());
            shapes.push_back(std::move(hull));
            bodies.push_back(std::move(body));
        }
        for (int i = 0; i < kWarmupSteps; ++i) Step();
    }

    btVector3 Sweep(const btVector3& from, const btVector3& delta) {
        IgnoreSelf cb(&mover, from, from + delta);
        world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), from + delta), cb, 0);
        return from +
               delta * (cb.hasHit() ? std::max(0.0f, cb.m_closestHitFraction - 0.01f) : 1.0f);
    }

    void MoveCharacter() {
        const glm::vec3 m = MoverMotion(step);
        btVector3 pos = moverPos + btVector3(0, 1, 0);
        OverlapSelf overlap;
        world.contactTest(&mover, overlap);
        pos += overlap.push;
        pos = Sweep(pos, {0, 0.3f, 0});
        pos = Sweep(pos, {m.x, 0, m.z});
        pos = Sweep(pos, {0, m.y - 0.3f - 0.3f, 0});
        moverPos = pos - btVector3(0, 1, 0);
        mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        world.updateSingleAabb(&mover);
    }

    void Step() {
        if (step % kThrowEvery == 0)
            for (size_t i = 0; i < bodies.size(); ++i) {
                bodies[i]->applyCentralImpulse(Bt(ThrowImpulse(static_cast<int>(i))));
                bodies[i]->activate(true);
            }
        MoveCharacter();
        for (int i = 0; i < kRays; ++i) {
            const btVector3 from = Bt(RayOrigin(i, step));
            const btVector3 to = from - btVector3(0, 20, 0);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            if (cb.hasHit()) hits += cb.m_closestHitFraction * 20;
        }
        world.stepSimulation(kStep, 0, kStep);
        ++step;
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&mover);
        world.removeCollisionObject(&arena);
    }
};

void BM_RawBulletStep(benchmark::State& state) {
    RawWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.Step();
    int awake = 0;
    for (auto& b : w.bodies) awake += b->isActive();
    state.SetLabel(std::to_string(awake) + " awake");
}

// Interleaved, so that a change in the machine's load hits both sides of a ratio alike.
BENCHMARK(BM_EngineStep)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStep)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStep)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStep)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStep)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStep)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench_support::RatioCheck> checks;
    for (const char* n : {"10", "50", "200"})
        checks.push_back({std::string("engine step / raw Bullet step, N = ") + n,
                          std::string("BM_EngineStep/") + n, std::string("BM_RawBulletStep/") + n,
                          1.15});
    return bench_support::RunWithRatios(argc, argv, std::move(checks));
}
