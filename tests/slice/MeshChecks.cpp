/*
 * Measures triangle meshes for tests: whether the surface is closed, its volume and area, repeated
 * vertices, and the shape of one sub-mesh. The closedness and topology checks first replace
 * vertices by point ids, so vertices split for normals or UVs count as one point, and then count
 * edges packed into 64-bit keys. The volume and area sums use positions converted to double.
 * Nothing is kept between calls and the mesh is only read, so the functions may run in any order.
 */
#include "tests/slice/MeshChecks.h"

#include <array>
#include <bit>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

namespace slicetest {

namespace {

using PointKey = std::array<uint32_t, 3>;

// Adding 0.0f turns -0.0f into +0.0f. The two compare equal but differ in their bits, and without
// this a point on a coordinate plane could get two keys.
PointKey KeyOf(glm::vec3 p) {
    return {std::bit_cast<uint32_t>(p.x + 0.0f), std::bit_cast<uint32_t>(p.y + 0.0f),
            std::bit_cast<uint32_t>(p.z + 0.0f)};
}

// Point id of every vertex, matching vertices by exact position.
std::vector<uint32_t> PointIds(const engine::MeshData& mesh) {
    std::map<PointKey, uint32_t> ids;
    std::vector<uint32_t> result(mesh.positions.size());
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        // An id is the number of distinct points met before, so positions A, B, A give 0, 1, 0. If
        // the key is already there, emplace leaves the map alone and returns the older entry.
        result[v] =
            ids.emplace(KeyOf(mesh.positions[v]), static_cast<uint32_t>(ids.size())).first->second;
    }
    return result;
}

// The order of the ends matters: 1 to 2 and 2 to 1 give different keys, and swapping the two
// 32-bit halves reverses the edge.
uint64_t EdgeKey(uint32_t a, uint32_t b) {
    return uint64_t{a} << 32 | b;
}

// Half the length of the cross product of two sides. The corners are widened before the
// subtraction so that rounding happens in double, which matters where the result is compared with
// exactly zero.
double TriangleArea(const engine::MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    glm::dvec3 p(mesh.positions[a]);
    return 0.5 * glm::length(glm::cross(glm::dvec3(mesh.positions[b]) - p,
                                        glm::dvec3(mesh.positions[c]) - p));
}

}  // namespace

std::string ManifoldReport::Describe() const {
    return fmt::format("{} open edges, {} overused edges, {} degenerate triangles ({} pinched)",
                       openEdges, overusedEdges, degenerateTriangles, pinchedEdges);
}

ManifoldReport CheckManifold(const engine::MeshData& mesh) {
    std::vector<uint32_t> ids = PointIds(mesh);
    std::unordered_map<uint64_t, int> uses;
    ManifoldReport report;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        uint32_t p[3] = {ids[t[0]], ids[t[1]], ids[t[2]]};
        // The area test also catches three distinct points on one line. A degenerate triangle
        // still adds its edges below.
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0] ||
            TriangleArea(mesh, t[0], t[1], t[2]) == 0.0) {
            ++report.degenerateTriangles;
        }
        for (int k = 0; k < 3; ++k) ++uses[EdgeKey(p[k], p[(k + 1) % 3])];
    }
    for (const auto& [key, count] : uses) {
        auto reverse = uses.find((key << 32) | (key >> 32));
        int reverseCount = reverse == uses.end() ? 0 : reverse->second;
        // Each direction of an edge is its own entry. Uses of 1 and 0 count one open edge, 2 and 1
        // count one overused edge (from the busier side only), and 2 and 2 count two pinched
        // edges, one per direction.
        if (reverseCount == 0) {
            ++report.openEdges;
        } else if (count > reverseCount || (count > 1 && reverseCount == 1)) {
            ++report.overusedEdges;
        } else if (count > 1) {
            ++report.pinchedEdges;
        }
    }
    return report;
}

double SignedVolume(const engine::MeshData& mesh) {
    double volume = 0.0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        glm::dvec3 a(mesh.positions[mesh.indices[i]]);
        glm::dvec3 b(mesh.positions[mesh.indices[i + 1]]);
        glm::dvec3 c(mesh.positions[mesh.indices[i + 2]]);
        // Six times the signed volume of the tetrahedron between the triangle and the origin. The
        // origin's part cancels only over a closed surface, so an open mesh gives a value that
        // depends on where it lies.
        volume += glm::dot(a, glm::cross(b, c));
    }
    return volume / 6.0;
}

double SurfaceArea(const engine::MeshData& mesh) {
    double area = 0.0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        area += TriangleArea(mesh, mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    return area;
}

size_t DuplicateVertices(const engine::MeshData& mesh) {
    std::map<std::vector<uint32_t>, int> seen;
    size_t duplicates = 0;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        // The key holds the bits of every attribute the mesh has, so vertices at one position with
        // different normals are not duplicates. Three identical vertices count as two.
        std::vector<uint32_t> key;
        auto add = [&](const float* values, int count) {
            for (int k = 0; k < count; ++k)
                key.push_back(std::bit_cast<uint32_t>(values[k] + 0.0f));
        };
        add(&mesh.positions[v].x, 3);
        if (!mesh.normals.empty()) add(&mesh.normals[v].x, 3);
        if (!mesh.uvs.empty()) add(&mesh.uvs[v].x, 2);
        if (!mesh.colors.empty()) add(&mesh.colors[v].x, 4);
        if (!seen.emplace(key, 0).second) ++duplicates;
    }
    return duplicates;
}

PatchTopology SubMeshTopology(const engine::MeshData& mesh, size_t subMesh) {
    const engine::SubMesh& range = mesh.subMeshes.at(subMesh);
    std::vector<uint32_t> ids = PointIds(mesh);
    std::vector<uint32_t> parent(mesh.positions.size());
    std::iota(parent.begin(), parent.end(), 0u);
    // Union-find lookup that shortens the path as it walks, pointing each visited entry at its
    // grandparent.
    auto find = [&](uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    std::unordered_set<uint32_t> points;
    std::unordered_set<uint64_t> edges;
    int faces = 0;
    for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; i += 3) {
        uint32_t p[3] = {ids[mesh.indices[i]], ids[mesh.indices[i + 1]], ids[mesh.indices[i + 2]]};
        ++faces;
        for (int k = 0; k < 3; ++k) {
            points.insert(p[k]);
            // Sorting the ends makes both directions one edge, as the Euler characteristic needs.
            // A square of two triangles has 4 points, 5 edges and 2 faces: 4 - 5 + 2 = 1.
            uint32_t a = std::min(p[k], p[(k + 1) % 3]);
            uint32_t b = std::max(p[k], p[(k + 1) % 3]);
            edges.insert(EdgeKey(a, b));
            parent[find(a)] = find(b);
        }
    }
    std::unordered_set<uint32_t> roots;
    // Only points the sub-mesh uses are looked up; the others are still their own roots and would
    // count as components.
    for (uint32_t p : points) roots.insert(find(p));
    return PatchTopology{static_cast<int>(roots.size()),
                         static_cast<int>(points.size()) - static_cast<int>(edges.size()) + faces};
}

double SubMeshArea(const engine::MeshData& mesh, size_t subMesh) {
    const engine::SubMesh& range = mesh.subMeshes.at(subMesh);
    double area = 0.0;
    for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; i += 3) {
        area += TriangleArea(mesh, mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    return area;
}

}  // namespace slicetest
