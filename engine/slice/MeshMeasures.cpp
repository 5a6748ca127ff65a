/*
 * Computes volume and closedness straight from the index list. The volume is a sum over triangles
 * and needs no connectivity. The closedness test first gives equal positions one shared number
 * through the hash map, then tallies the direction in which triangles use each edge between those
 * numbers.
 */
#include "engine/slice/MeshMeasures.h"

#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/slice/FlatIndexMap.h"

namespace engine {
namespace {

using PositionKey = std::array<uint32_t, 3>;

struct PositionKeyHash {
    uint64_t operator()(const PositionKey& k) const {
        return slice_detail::MixBits((uint64_t{k[0]} << 32 | k[1]) ^ slice_detail::MixBits(k[2]));
    }
};

// -0 and +0 are one position.
PositionKey KeyOf(glm::vec3 p) {
    return {std::bit_cast<uint32_t>(p.x + 0.0f), std::bit_cast<uint32_t>(p.y + 0.0f),
            std::bit_cast<uint32_t>(p.z + 0.0f)};
}

}  // namespace

// Adds up signed tetrahedra spanned by the origin and each triangle. For the tetrahedron of the
// origin and the three unit axis points, only the slanted face contributes, giving 1/6. Triangles
// with an out-of-range index are skipped.
double MeshVolume(const MeshData& mesh) {
    double sixfold = 0.0;
    const size_t vertexCount = mesh.positions.size();
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const glm::dvec3 pa(mesh.positions[a]), pb(mesh.positions[b]), pc(mesh.positions[c]);
        sixfold += glm::dot(pa, glm::cross(pb, pc));
    }
    return sixfold / 6.0;
}

bool IsClosedSurface(const MeshData& mesh) {
    if (mesh.indices.size() < 3) return false;
    slice_detail::FlatIndexMap<PositionKey, PositionKeyHash> pointOf;
    std::vector<uint32_t> point(mesh.positions.size());
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        bool inserted = false;
        // The map's size before insertion is the next free number, so points are numbered 0, 1, 2
        // and on without gaps.
        point[v] = pointOf.FindOrInsert(KeyOf(mesh.positions[v]),
                                        static_cast<uint32_t>(pointOf.Size()), inserted);
    }
    // Each directed edge counts +1, its reverse -1: a closed, consistently wound surface sums
    // to zero on every undirected edge.
    std::unordered_map<uint64_t, int> balance;
    balance.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t p[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = mesh.indices[i + k];
            if (index >= point.size()) return false;
            p[k] = point[index];
        }
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) return false;
        for (int k = 0; k < 3; ++k) {
            const uint32_t from = p[k], to = p[(k + 1) % 3];
            const bool forward = from < to;
            // An edge from 5 to 2 and its reverse share the key for (2, 5), counting -1 and +1.
            const uint64_t key =
                forward ? (uint64_t{from} << 32 | to) : (uint64_t{to} << 32 | from);
            balance[key] += forward ? 1 : -1;
        }
    }
    // An edge used four times, twice each way, also passes.
    for (const auto& [edge, count] : balance)
        if (count != 0) return false;
    return true;
}

}  // namespace engine
