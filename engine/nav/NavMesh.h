#pragma once
// NavMesh: a built navigation mesh (Detour) with its queries. Built by NavMeshBuilder from
// world-space triangles; owned by the NavSystem of a world.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

namespace nav_detail {
struct NavMeshData;
}

// What the mesh is built with (from NavMeshSettings).
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float minRegionArea = 2.0f;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from a triangle soup (three points per triangle, counter-clockwise seen from
    // the walkable side). nullptr with `error` set when nothing walkable came out.
    static std::unique_ptr<NavMesh> Build(const std::vector<glm::vec3>& triangles,
                                          const NavBuildSettings& settings, std::string& error);
    // The mesh of serialized data from Data() (the build cache).
    static std::unique_ptr<NavMesh> FromData(const std::vector<uint8_t>& data,
                                             const NavBuildSettings& settings);
    const std::vector<uint8_t>& Data() const;
    const NavBuildSettings& Settings() const { return _settings; }

    int PolygonCount() const;
    // The nearest point of the mesh within `maxDistance` (horizontally and vertically).
    bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const;
    // The corners of the path from `from` to `to` (ending at the nearest reachable point
    // when `to` cannot be reached); empty when either end is off the mesh.
    std::vector<glm::vec3> FindPath(const glm::vec3& from, const glm::vec3& to) const;
    // The mesh's triangles (three points each), for drawing.
    void AppendTriangles(std::vector<glm::vec3>& out) const;

    nav_detail::NavMeshData& Detail() const { return *_data; }

private:
    NavMesh();
    std::unique_ptr<nav_detail::NavMeshData> _data;
    NavBuildSettings _settings;
};

}  // namespace engine
