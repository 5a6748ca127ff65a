#include "engine/slice/PositionSnapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/slice/FlatIndexMap.h"

namespace engine {
namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr float kCellsPerTolerance = 64.0f;

// Open addressing from a cell's key to the first representative vertex in it, sized once for
// the mesh (at most one cell per vertex, so it stays at most half full).
class CellTable {
public:
    explicit CellTable(size_t vertices) {
        size_t capacity = 16;
        while (capacity < 2 * vertices) capacity *= 2;
        _keys.resize(capacity);
        _heads.assign(capacity, kNone);
        _mask = capacity - 1;
    }
    // The slot of `key`: its entry, or the empty slot where it would go.
    size_t Slot(uint64_t key) const {
        size_t i = slice_detail::MixBits(key) & _mask;
        while (_heads[i] != kNone && _keys[i] != key) i = (i + 1) & _mask;
        return i;
    }
    uint32_t Head(size_t slot) const { return _heads[slot]; }
    void SetHead(size_t slot, uint64_t key, uint32_t vertex) {
        _keys[slot] = key;
        _heads[slot] = vertex;
    }

private:
    std::vector<uint64_t> _keys;
    std::vector<uint32_t> _heads;
    size_t _mask = 0;
};

bool Finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Cell coordinates are kept to 21 bits each; should two cells share a key their points are
// only compared by distance once more.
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
    const float tolerance = extent * std::min(relativeTolerance, 1e-3f);
    // Cells much larger than the tolerance: a point's tolerance box then nearly always lies in
    // its own cell, so most points need one lookup.
    const float cell = tolerance * kCellsPerTolerance;
    auto cellOf = [cell](float x) { return static_cast<int64_t>(std::floor(x / cell)); };

    // Each cell lists the vertices that stand for a position (linked through `next`).
    CellTable cells(mesh.positions.size());
    std::vector<uint32_t> next(mesh.positions.size(), kNone);
    size_t moved = 0;
    for (uint32_t v = 0; v < mesh.positions.size(); ++v) {
        glm::vec3& p = mesh.positions[v];
        if (!Finite(p)) continue;
        const glm::vec3 lo = p - tolerance, hi = p + tolerance;
        uint32_t match = kNone;
        for (int64_t x = cellOf(lo.x); x <= cellOf(hi.x) && match == kNone; ++x)
            for (int64_t y = cellOf(lo.y); y <= cellOf(hi.y) && match == kNone; ++y)
                for (int64_t z = cellOf(lo.z); z <= cellOf(hi.z) && match == kNone; ++z) {
                    const uint32_t head = cells.Head(cells.Slot(CellKey(x, y, z)));
                    for (uint32_t r = head; r != kNone; r = next[r]) {
                        const glm::vec3 d = glm::abs(mesh.positions[r] - p);
                        if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) {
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
        const uint64_t key = CellKey(cellOf(p.x), cellOf(p.y), cellOf(p.z));
        const size_t slot = cells.Slot(key);
        next[v] = cells.Head(slot);
        cells.SetHead(slot, key, v);
    }
    if (moved > 0) DropCollapsedTriangles(mesh);
    return moved;
}

}  // namespace engine
