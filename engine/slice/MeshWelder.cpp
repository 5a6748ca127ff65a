/*
 * Checks the attribute lengths and indices first, then numbers the used vertices in one pass over
 * the index buffer with an open-addressing hash table, and last packs the attribute arrays to
 * match. During that pass slots_ holds new vertex numbers, kept_ leads from a new number back to
 * its old vertex, and remap_ leads from old to new. All three are reset for each mesh that passes
 * the checks.
 */
#include "engine/slice/MeshWelder.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "engine/slice/FlatIndexMap.h"

namespace engine {

namespace {
constexpr uint32_t kNone = 0xffffffffu;

uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value + 0.0f);
}  // -0 becomes +0

template <class Vec>
uint64_t HashComponents(uint64_t hash, const Vec& v) {
    for (int i = 0; i < Vec::length(); ++i) hash = slice_detail::MixBits(hash ^ Bits(v[i]));
    return hash;
}

// Compares the same normalised bits that HashComponents mixes in, so vertices that match here also
// start probing at the same slot.
template <class Vec>
bool SameComponents(const Vec& a, const Vec& b) {
    for (int i = 0; i < Vec::length(); ++i) {
        if (Bits(a[i]) != Bits(b[i])) return false;
    }
    return true;
}

// Needs a second array because kept is in order of first use, not ascending: with kept = {2, 0},
// writing old 2 into place 0 would destroy old 0 before place 1 reads it. An empty attribute array
// stays empty.
template <class T>
void Compact(std::vector<T>& values, const std::vector<uint32_t>& kept) {
    if (values.empty()) return;
    std::vector<T> compacted(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) compacted[i] = values[kept[i]];
    values.swap(compacted);
}
}  // namespace

uint64_t MeshWelder::HashVertex(const MeshData& mesh, uint32_t v) const {
    uint64_t hash = HashComponents(0x51ed27u, mesh.positions[v]);
    if (!mesh.normals.empty()) hash = HashComponents(hash, mesh.normals[v]);
    if (!mesh.uvs.empty()) hash = HashComponents(hash, mesh.uvs[v]);
    if (!mesh.colors.empty()) hash = HashComponents(hash, mesh.colors[v]);
    return hash;
}

bool MeshWelder::SameVertex(const MeshData& mesh, uint32_t a, uint32_t b) const {
    return SameComponents(mesh.positions[a], mesh.positions[b]) &&
           (mesh.normals.empty() || SameComponents(mesh.normals[a], mesh.normals[b])) &&
           (mesh.uvs.empty() || SameComponents(mesh.uvs[a], mesh.uvs[b])) &&
           (mesh.colors.empty() || SameComponents(mesh.colors[a], mesh.colors[b]));
}

WeldResult MeshWelder::Weld(MeshData& mesh) {
    const size_t vertexCount = mesh.positions.size();
    WeldResult result;
    for (auto [size, name] :
         {std::pair{mesh.normals.size(), "normals"}, std::pair{mesh.uvs.size(), "uvs"},
          std::pair{mesh.colors.size(), "colors"}}) {
        if (size != 0 && size != vertexCount) {
            result.error = fmt::format("mesh weld: {} has {} entries but the mesh has {} positions",
                                       name, size, vertexCount);
            return result;
        }
    }
    for (size_t i = 0; i < mesh.indices.size(); ++i) {
        if (mesh.indices[i] >= vertexCount) {
            result.error = fmt::format("mesh weld: index {} is {}, but the mesh has {} vertices", i,
                                       mesh.indices[i], vertexCount);
            return result;
        }
    }
    // At least twice as many slots as vertices, so probing always reaches an empty one; a power of
    // two lets the mask wrap it. 100 vertices give 256 slots and mask 255.
    size_t capacity = std::bit_ceil(std::max<size_t>(vertexCount * 2, 16));
    slots_.assign(capacity, kNone);
    remap_.assign(vertexCount, kNone);
    kept_.clear();
    const size_t mask = capacity - 1;

    // Vertices are numbered in order of first use so that the result does not depend on unused
    // ones.
    for (uint32_t& index : mesh.indices) {
        if (remap_[index] == kNone) {
            size_t slot = HashVertex(mesh, index) & mask;
            // The attribute arrays are still in their old order here, so kept_ must translate a
            // slot's new number before comparing.
            while (slots_[slot] != kNone && !SameVertex(mesh, kept_[slots_[slot]], index)) {
                slot = (slot + 1) & mask;
            }
            if (slots_[slot] == kNone) {
                slots_[slot] = static_cast<uint32_t>(kept_.size());
                kept_.push_back(index);
            }
            remap_[index] = slots_[slot];
        }
        index = remap_[index];
    }
    Compact(mesh.positions, kept_);
    Compact(mesh.normals, kept_);
    Compact(mesh.uvs, kept_);
    Compact(mesh.colors, kept_);
    // Counts merged duplicates and unreferenced vertices alike.
    result.removedVertices = vertexCount - kept_.size();
    return result;
}

}  // namespace engine
