/*
 * Turns the static colliders of loaded scenes into one navigation mesh and runs a Detour crowd on
 * it that moves the agents' objects. When a scene with settings comes or goes, Rebuild() takes the
 * mesh from the cache, the content or a fresh build, then makes a new crowd and enters the known
 * agents again. After Update the crowd advances and its positions are written back to the
 * transforms. An agent is tied to the crowd by _crowdIndex, where -1 means no slot, while
 * _placedVersion tells the system's own transform writes from those of game code.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCrowd.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBakeStore.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/detail/NavMeshData.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace nav_detail {
struct CrowdState {
    dtCrowd* crowd = nullptr;
    ~CrowdState() { dtFreeCrowd(crowd); }
};
}  // namespace nav_detail

namespace {

// Once 256 slots are taken addAgent() returns -1; the agent then stays listed without a slot until
// it is added again.
constexpr int kMaxAgents = 256;
// The crowd is initialised for this largest radius, so ParamsOf() clamps bigger agents to it.
constexpr float kMaxAgentRadius = 4.0f;
constexpr float kArrivalDistance = 0.05f;  // metres: closer than this counts as there
constexpr float kRetargetDistance =
    0.1f;                                 // a new destination this close to the last keeps the path
constexpr float kTurnSpeedFloor = 0.05f;  // m/s: slower agents keep their facing
// Half extents of the search box: 2 m to each side and 4 m up and down, so a point 5 m above a
// flat mesh finds no polygon.
const float kSnapExtents[3] = {2.0f, 4.0f, 2.0f};

// Takes the running hash as `h`, so several blocks chain into one key; the order of the calls
// matters, and a block of size zero leaves `h` as it was.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The values are matched by position, so their order must follow the fields of NavBuildSettings.
// walkableLayers is left out because it already acts through the choice of triangles.
NavBuildSettings ToBuild(const NavMeshSettings& s) {
    return {s.agentRadius, s.agentHeight, s.agentClimb,   s.agentSlope,
            s.cellSize,    s.cellHeight,  s.minRegionArea};
}

// The first settings found in root order win. Null means that the scene takes no part in the mesh.
const NavMeshSettings* SettingsOf(const Scene& scene) {
    for (SceneObject* root : scene.RootObjects())
        if (auto* s = root->GetComponentInChildren<NavMeshSettings>(true)) return s;
    return nullptr;
}

// Clamps values that game code may set freely. The ranges grow with the radius: at 0.5 m an agent
// looks 6 m around for neighbours and walls and optimizes its path over 15 m.
dtCrowdAgentParams ParamsOf(const NavAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.Radius(), 0.01f, kMaxAgentRadius);
    p.height = std::max(a.Height(), 0.01f);
    p.maxAcceleration = std::max(a.Acceleration(), 0.0f);
    p.maxSpeed = std::max(a.Speed(), 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2.0f;
    return p;
}

// Brings an angle into -180..180 so that a turn takes the short way: 340 becomes -20.
float WrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

}  // namespace

NavSystem::NavSystem(World& world) : _world(world) {}

// Agents can outlive the system, so their indices into the dying crowd are cleared.
NavSystem::~NavSystem() {
    for (auto& ref : _agents)
        if (NavAgent* a = ref.Get()) a->_crowdIndex = -1;
}

NavSystem* NavSystem::Of(World& world) {
    return world.GetSystem<NavSystem>();
}

void NavSystem::OnSceneLoaded(Scene& scene) {
    if (SettingsOf(scene)) Rebuild();
}

// The leaving scene is passed on so that neither its settings nor its colliders count, even while
// it is still listed as loaded.
void NavSystem::OnSceneUnloading(Scene& scene) {
    if (SettingsOf(scene)) Rebuild(&scene);
}

// Of `settings` only the layer mask is used, and it filters the colliders of all the scenes,
// including those that carry settings of their own.
std::vector<glm::vec3> NavSystem::CollectGeometry(const NavMeshSettings& settings,
                                                  const Scene* leaving) const {
    std::vector<glm::vec3> triangles;
    for (Scene* scene : _world.Scenes().LoadedScenes()) {
        if (scene == leaving || !SettingsOf(*scene)) continue;
        for (SceneObject* root : scene->RootObjects())
            for (Collider* c : root->GetComponentsInChildren<Collider>()) {
                if (!c->IsActiveAndEnabled() || c->IsTrigger() ||
                    c->Shape() == ColliderShape::Mover)
                    continue;
                if (c->AttachedRigidBody() ||
                    !settings.walkableLayers.Includes(c->GetObject().Layer()))
                    continue;
                c->AppendWorldTriangles(triangles);
            }
    }
    return triangles;
}

// Without settings in any remaining scene there is no mesh and no crowd, and all agents lose their
// slots. The key hashes the raw triangle and settings bytes, so moving a collider slightly or
// collecting the scenes in another order already gives a different key.
void NavSystem::Rebuild(const Scene* leaving) {
    const NavMeshSettings* settings = nullptr;
    for (Scene* scene : _world.Scenes().LoadedScenes())
        if (scene != leaving && (settings = SettingsOf(*scene))) break;
    _mesh.reset();
    if (settings) {
        const std::vector<glm::vec3> triangles = CollectGeometry(*settings, leaving);
        const NavBuildSettings build = ToBuild(*settings);
        uint64_t key = 1469598103934665603ull;
        key = Fnv(key, triangles.data(), triangles.size() * sizeof(glm::vec3));
        key = Fnv(key, &build, sizeof(build));
        const Time& time = _world.GetTime();
        auto cached = _cache.find(key);
        bool baked = false;
        if (cached == _cache.end()) {
            // A mesh baked into the content for exactly this input reads faster than a build.
            if (auto data = NavBakeStore::Read(
                    NavBakeStore::FolderIn(_world.Scenes().ContentRoot()), key)) {
                if ((_mesh = NavMesh::FromData(*data, build))) {
                    _cache[key] = std::move(*data);
                    baked = true;
                }
            }
        }
        // `cached` still answers whether the key was there on entry: inserting into a std::map
        // leaves its end() iterator valid, so a mesh just read from the content does not count as
        // cached.
        if (cached != _cache.end()) {
            _mesh = NavMesh::FromData(cached->second, build);
        } else if (!baked) {
            std::string error;
            _mesh = NavMesh::Build(triangles, build, error);
            if (_mesh) {
                _cache[key] = _mesh->Data();
                // Reached for fresh builds only; meshes from the cache or the content are not
                // written to the bake folder.
                if (!_bakeFolder.empty() && !NavBakeStore::Write(_bakeFolder, key, _mesh->Data()))
                    Log::Warning("cannot write the baked navigation mesh into " + _bakeFolder);
            } else {
                Log::Warning("navigation mesh not built: " + error);
                _world.GetTrace().Emit(time.FrameCount(), time.ScaledTime(), "navmesh_failed",
                                       Value::MakeObject({{"reason", error}}));
            }
        }
        if (_mesh)
            _world.GetTrace().Emit(
                time.FrameCount(), time.ScaledTime(), "navmesh_built",
                Value::MakeObject({{"triangles", static_cast<int64_t>(triangles.size() / 3)},
                                   {"polygons", _mesh->PolygonCount()},
                                   {"cached", cached != _cache.end()},
                                   {"baked", baked}}));
    }
    ResetCrowd();
}

// The indices belong to the old crowd and must be cleared first, or AddAgent() would take the
// agents as already placed. The list is copied and refilled, which also drops refs whose agent is
// gone.
void NavSystem::ResetCrowd() {
    for (auto& ref : _agents)
        if (NavAgent* a = ref.Get()) a->_crowdIndex = -1;
    _crowd.reset();
    if (_mesh) {
        _crowd = std::make_unique<nav_detail::CrowdState>();
        _crowd->crowd = dtAllocCrowd();
        if (!_crowd->crowd->init(kMaxAgents, kMaxAgentRadius, _mesh->Detail().mesh)) _crowd.reset();
    }
    const std::vector<Ref<NavAgent>> agents = _agents;
    _agents.clear();
    for (const auto& ref : agents)
        if (NavAgent* a = ref.Get()) AddAgent(*a);
}

// The agent is listed even when there is no crowd or no polygon nearby, so that the next
// ResetCrowd() tries it again. Adding it twice changes nothing once it has a slot.
void NavSystem::AddAgent(NavAgent& agent) {
    if (std::find(_agents.begin(), _agents.end(), Ref<NavAgent>(&agent)) == _agents.end())
        _agents.emplace_back(&agent);
    if (!_crowd || agent._crowdIndex >= 0) return;
    const glm::vec3 at = agent.GetTransform().Position() - glm::vec3(0, agent.baseOffset, 0);
    dtPolyRef ref = 0;
    float nearest[3];
    _mesh->Detail().query->findNearestPoly(&at.x, kSnapExtents, &_mesh->Detail().filter, &ref,
                                           nearest);
    if (!ref) return;
    const dtCrowdAgentParams params = ParamsOf(agent);
    const int index = _crowd->crowd->addAgent(nearest, &params);
    if (index < 0) return;
    agent._crowdIndex = index;
    // Marks the present transform as known, so the next UpdateAgents() does not take it for a move
    // by game code.
    agent._placedVersion = agent.GetTransform().WorldVersion();
    // A fresh slot has no target, so an agent under way gets its destination again after a rebuild
    // or a warp.
    if (agent.HasPath() && !agent.IsStopped() && !agent.Arrived())
        RequestTarget(agent, agent.Destination());
}

void NavSystem::RemoveAgent(NavAgent& agent) {
    if (_crowd && agent._crowdIndex >= 0) _crowd->crowd->removeAgent(agent._crowdIndex);
    agent._crowdIndex = -1;
    _agents.erase(std::remove(_agents.begin(), _agents.end(), Ref<NavAgent>(&agent)),
                  _agents.end());
}

// Nothing is lost without a slot, since AddAgent() reads the parameters afresh.
void NavSystem::UpdateAgentParams(NavAgent& agent) {
    if (!_crowd || agent._crowdIndex < 0) return;
    const dtCrowdAgentParams params = ParamsOf(agent);
    _crowd->crowd->updateAgentParameters(agent._crowdIndex, &params);
}

// True means the request was accepted or the crowd already heads there, not that a full path
// exists. The shortcut needs a valid target state, so after a stop or an arrival the same
// destination is requested anew.
bool NavSystem::RequestTarget(NavAgent& agent, const glm::vec3& target) {
    if (!_crowd || agent._crowdIndex < 0) return false;
    const dtCrowdAgent* a = _crowd->crowd->getAgent(agent._crowdIndex);
    const glm::vec3 current(a->targetPos[0], a->targetPos[1], a->targetPos[2]);
    if (a->targetState == DT_CROWDAGENT_TARGET_VALID &&
        glm::length(current - target) < kRetargetDistance)
        return true;
    dtPolyRef ref = 0;
    float nearest[3];
    _mesh->Detail().query->findNearestPoly(&target.x, kSnapExtents, &_mesh->Detail().filter, &ref,
                                           nearest);
    if (!ref) return false;
    return _crowd->crowd->requestMoveTarget(agent._crowdIndex, ref, nearest);
}

// A zero velocity request replaces the target but keeps the slot, so the agent still takes part in
// the crowd; going on needs a new RequestTarget().
void NavSystem::StopAgent(NavAgent& agent) {
    if (!_crowd || agent._crowdIndex < 0) return;
    const float zero[3] = {0, 0, 0};
    _crowd->crowd->requestMoveVelocity(agent._crowdIndex, zero);
}

// `position` is the point on the ground, to which baseOffset is added for the object. The slot is
// given up and taken again, so the agent starts from rest. If no polygon is near, the object stays
// at the new place without a slot and the result is false.
bool NavSystem::WarpAgent(NavAgent& agent, const glm::vec3& position) {
    if (!_crowd) return false;
    if (agent._crowdIndex >= 0) _crowd->crowd->removeAgent(agent._crowdIndex);
    agent._crowdIndex = -1;
    agent.GetTransform().SetPosition(position + glm::vec3(0, agent.baseOffset, 0));
    AddAgent(agent);
    if (agent._crowdIndex < 0) return false;
    PlaceObject(agent, 0);
    return true;
}

glm::vec3 NavSystem::AgentVelocity(const NavAgent& agent) const {
    if (!_crowd || agent._crowdIndex < 0) return glm::vec3(0.0f);
    const float* v = _crowd->crowd->getAgent(agent._crowdIndex)->vel;
    return {v[0], v[1], v[2]};
}

// Sums the legs through the corners the crowd knows, then adds a straight line to the target if
// they stop short of it. From (0,0,0) through (3,0,0) to (3,0,4) gives 7; with the target at
// (3,0,10) beyond the last corner it gives 13. After arrival the crowd's target has been reset, so
// the agent's own destination is used.
float NavSystem::AgentRemainingDistance(const NavAgent& agent) const {
    if (!_crowd || agent._crowdIndex < 0) return 0;
    const dtCrowdAgent* a = _crowd->crowd->getAgent(agent._crowdIndex);
    if (agent.Arrived())  // horizontally: the mesh surface lies a little above the ground
        return glm::length(
            glm::vec2(a->npos[0] - agent.Destination().x, a->npos[2] - agent.Destination().z));
    glm::vec3 at(a->npos[0], a->npos[1], a->npos[2]);
    float total = 0;
    for (int i = 0; i < a->ncorners; ++i) {
        const glm::vec3 c(a->cornerVerts[3 * i], a->cornerVerts[3 * i + 1],
                          a->cornerVerts[3 * i + 2]);
        total += glm::length(c - at);
        at = c;
    }
    const bool reachesEnd =
        a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!reachesEnd)
        total += glm::length(glm::vec3(a->targetPos[0], a->targetPos[1], a->targetPos[2]) - at);
    return total;
}

void NavSystem::OnAfterUpdate() {
    UpdateAgents(_world.GetTime().DeltaTimeValue());
}

void NavSystem::UpdateAgents(float dt) {
    // While time stands still nothing happens, and moves by game code are picked up on the next
    // running frame.
    if (!_crowd || dt <= 0) return;
    dtCrowd& crowd = *_crowd->crowd;
    // Transforms moved by game code since the last placement warp their agents.
    for (const auto& ref : std::vector<Ref<NavAgent>>(_agents)) {
        NavAgent* a = ref.Get();
        if (!a || a->_crowdIndex < 0) continue;
        if (a->GetTransform().WorldVersion() != a->_placedVersion)
            WarpAgent(*a, a->GetTransform().Position() - glm::vec3(0, a->baseOffset, 0));
    }
    crowd.update(dt, nullptr);
    const Time& time = _world.GetTime();
    for (const auto& ref : std::vector<Ref<NavAgent>>(_agents)) {
        NavAgent* a = ref.Get();
        if (!a || a->_crowdIndex < 0) continue;
        PlaceObject(*a, dt);
        if (!a->HasPath() || a->IsStopped() || a->Arrived()) continue;
        // With a stopping distance the agent starts braking in time to halt there.
        const float speed = glm::length(AgentVelocity(*a));
        // The braking distance is v²/2a: at 4 m/s and 8 m/s² it is 1 m, so with a stopping
        // distance of 2 m the agent counts as arrived 3 m ahead.
        const float braking = a->stoppingDistance > 0 && a->acceleration > 0
                                  ? speed * speed / (2 * a->acceleration)
                                  : 0;
        if (AgentRemainingDistance(*a) <=
            std::max(a->stoppingDistance, kArrivalDistance) + braking) {
            // Set before the next pass, which skips arrived agents, so the event is not repeated
            // each frame.
            a->_arrived = true;
            crowd.resetMoveTarget(a->_crowdIndex);
            _world.GetTrace().Emit(time.FrameCount(), time.ScaledTime(), "nav_arrived",
                                   Value::MakeObject({{"object", a->GetObject().Name()}}));
        }
    }
}

void NavSystem::PlaceObject(NavAgent& agent, float dt) {
    const dtCrowdAgent* a = _crowd->crowd->getAgent(agent._crowdIndex);
    Transform& t = agent.GetTransform();
    t.SetPosition(glm::vec3(a->npos[0], a->npos[1] + agent.baseOffset, a->npos[2]));
    const glm::vec2 v(a->vel[0], a->vel[2]);
    // A dt of 0, as from WarpAgent(), places the object without turning it. The second component
    // of `v` is the world's z.
    if (dt > 0 && glm::length(v) > kTurnSpeedFloor) {
        const glm::vec3 f = t.Forward();
        const float current = glm::degrees(std::atan2(f.x, f.z));
        const float wanted = glm::degrees(std::atan2(v.x, v.y));
        // Facing 170 with -170 wanted gives a difference of -340, wrapped to 20; at 120 degrees
        // per second and 0.05 s the step is 6, so the new yaw is 176. Pitch and roll are set to
        // zero.
        const float step = std::clamp(WrapDegrees(wanted - current), -agent.angularSpeed * dt,
                                      agent.angularSpeed * dt);
        t.SetEulerAngles({0, current + step, 0});
    }
    // Must follow the last transform write, or the next update would see a foreign move and warp
    // the agent.
    agent._placedVersion = t.WorldVersion();
}

}  // namespace engine
