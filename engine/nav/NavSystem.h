#pragma once
// NavSystem: the navigation mesh and the agents of one engine::World.
//
// When a scene that holds NavMeshSettings loads (or unloads), the mesh is built again from
// the static colliders of every loaded scene that holds settings (see NavMeshSettings.h),
// with the settings of the first of them. Builds are cached by a hash of their input, so
// loading a level again reuses its mesh; a mesh baked into the content for the same input
// (content/navmesh/, see NavBakeStore.h) is read instead of built. Agents (NavAgent) move after
// each frame's Update.
//
// Trace events: `navmesh_built` {triangles, polygons, cached, baked} after each build,
// `navmesh_failed` {reason} when nothing walkable came out, `nav_arrived` {object} when an
// agent reaches its destination.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavAgent;
class NavMeshSettings;
class World;
namespace nav_detail {
struct CrowdState;
}

class NavSystem : public WorldSystem {
public:
    explicit NavSystem(World& world);
    ~NavSystem() override;
    const char* SystemName() const override { return "nav"; }
    static NavSystem* Of(World& world);

    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnAfterUpdate() override;

    // Builds the mesh now from the scenes that hold settings (all but `leaving`).
    void Rebuild(const Scene* leaving = nullptr);
    // The static geometry a build would use, as world triangles.
    std::vector<glm::vec3> CollectGeometry(const NavMeshSettings& settings,
                                           const Scene* leaving) const;
    const NavMesh* Mesh() const { return _mesh.get(); }
    size_t CachedBuildCount() const { return _cache.size(); }
    // Every mesh built from now on is also baked into this folder (the bake tool); "" stops.
    void SetBakeFolder(std::string folder) { _bakeFolder = std::move(folder); }

    // Agents (NavAgent calls these).
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    void UpdateAgentParams(NavAgent& agent);
    bool RequestTarget(NavAgent& agent, const glm::vec3& target);
    void StopAgent(NavAgent& agent);
    bool WarpAgent(NavAgent& agent, const glm::vec3& position);
    glm::vec3 AgentVelocity(const NavAgent& agent) const;
    float AgentRemainingDistance(const NavAgent& agent) const;
    // Advances the crowd by `dt` seconds and places the agents' objects.
    void UpdateAgents(float dt);

private:
    void ResetCrowd();
    void PlaceObject(NavAgent& agent, float dt);

    World& _world;
    std::unique_ptr<NavMesh> _mesh;
    std::unique_ptr<nav_detail::CrowdState> _crowd;
    std::vector<Ref<NavAgent>> _agents;
    std::map<uint64_t, std::vector<uint8_t>> _cache;
    std::string _bakeFolder;
};

}  // namespace engine
