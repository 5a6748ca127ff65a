#include "engine/slice/PositionSnapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/slice/FlatIndexMap.h"

namespace engine {
namespace {

constexpr uint32_t kNone = 0xffffffffu;

struct CellHash {
    uint64_t operator()(uint64_t key) const { return slice_detail::MixBits(key); }
};

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Cell coordinates fit 21 bits each: positions are at most 1 / relativeTolerance cells from 0.
uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
    constexpr int64_t kBias = int64_t{1} << 20;
    constexpr uint64_t kMask = (uint64_t{1} << 21) - 1;
    return (static_cast<uint64_t>(x + kBias) & kMask) << 42 |
           (static_cast<uint64_t>(y + kBias) & kMask) << 21 |
           (static_cast<uint64_t>(z + kBias) & kMask);
}

// Leaves a mesh with bad sub-mesh ranges as it is, for the slicer to report.
void DropCollapsedTriangles(MeshData& mesh) {
    std::vector<SubMesh> ranges = mesh.subMeshes;
    if (ranges.empty()) ranges.push_back({0, static_cast<uint32_t>(mesh.indices.size()), 0});
    for (const SubMesh& range : ranges)
        if (range.indexCount % 3 != 0 ||
            size_t{range.firstIndex} + range.indexCount > mesh.indices.size())
            return;
    std::vector<uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (SubMesh& range : ranges) {
        const uint32_t first = static_cast<uint32_t>(kept.size());
        const size_t end = size_t{range.firstIndex} + range.indexCount;
        for (size_t i = range.firstIndex; i < end; i += 3) {
            const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            const size_t n = mesh.positions.size();
            const bool inRange = a < n && b < n && c < n;
            if (inRange &&
                (mesh.positions[a] == mesh.positions[b] || mesh.positions[b] == mesh.positions[c] ||
                 mesh.positions[c] == mesh.positions[a]))
                continue;
            kept.insert(kept.end(), {a, b, c});
        }
        range.firstIndex = first;
        range.indexCount = static_cast<uint32_t>(kept.size()) - first;
    }
    mesh.indices.swap(kept);
    if (!mesh.subMeshes.empty()) mesh.subMeshes = ranges;
}

}  // namespace

size_t SnapNearbyPositions(MeshData& mesh, float relativeTolerance) {
    float extent = 0.0f;
    for (const glm::vec3& p : mesh.positions)
        if (Finite(p)) extent = std::max({extent, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    if (!(relativeTolerance > 0.0f) || !(extent > 0.0f)) return 0;
    const float cell = extent * std::min(relativeTolerance, 1e-3f);

    // Each cell lists the vertices that stand for a position (linked through `next`).
    slice_detail::FlatIndexMap<uint64_t, CellHash> firstInCell;
    std::vector<uint32_t> next(mesh.positions.size(), kNone);
    size_t moved = 0;
    for (uint32_t v = 0; v < mesh.positions.size(); ++v) {
        glm::vec3& p = mesh.positions[v];
        if (!Finite(p)) continue;
        const int64_t cx = static_cast<int64_t>(std::floor(p.x / cell));
        const int64_t cy = static_cast<int64_t>(std::floor(p.y / cell));
        const int64_t cz = static_cast<int64_t>(std::floor(p.z / cell));
        uint32_t match = kNone;
        for (int64_t dx = -1; dx <= 1 && match == kNone; ++dx)
            for (int64_t dy = -1; dy <= 1 && match == kNone; ++dy)
                for (int64_t dz = -1; dz <= 1 && match == kNone; ++dz) {
                    const uint32_t* head = firstInCell.Find(CellKey(cx + dx, cy + dy, cz + dz));
                    for (uint32_t r = head ? *head : kNone; r != kNone; r = next[r]) {
                        const glm::vec3 d = glm::abs(mesh.positions[r] - p);
                        if (d.x <= cell && d.y <= cell && d.z <= cell) {
                            match = r;
                            break;
                        }
                    }
                }
        if (match != kNone) {
            if (mesh.positions[match] != p) ++moved;
            p = mesh.positions[match];
            continue;
        }
        bool inserted = false;
        const uint64_t key = CellKey(cx, cy, cz);
        const uint32_t head = firstInCell.FindOrInsert(key, v, inserted);
        if (!inserted) {
            next[v] = head;
            firstInCell.Assign(key, v);
        }
    }
    if (moved > 0) DropCollapsedTriangles(mesh);
    return moved;
}

}  // namespace engine
