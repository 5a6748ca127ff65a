#include "engine/nav/NavMesh.h"

#include <cstring>

#include <DetourAlloc.h>

#include "engine/nav/detail/NavMeshData.h"

namespace engine {
namespace {

constexpr int kMaxPathPolys = 512;

}  // namespace

bool nav_detail::NavMeshData::Init() {
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (!mesh || !query || bytes.empty()) return false;
    // Detour takes the tile and frees it with dtFree: hand it a copy made with dtAlloc.
    auto* tile =
        static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    std::memcpy(tile, bytes.data(), bytes.size());
    if (dtStatusFailed(mesh->init(tile, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        dtFree(tile);
        return false;
    }
    if (dtStatusFailed(query->init(mesh, kMaxQueryNodes))) return false;
    filter.setIncludeFlags(kWalkableFlag);
    filter.setExcludeFlags(0);
    return true;
}

NavMesh::NavMesh() : _data(std::make_unique<nav_detail::NavMeshData>()) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::FromData(const std::vector<uint8_t>& data,
                                           const NavBuildSettings& settings) {
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->_settings = settings;
    mesh->_data->bytes = data;
    if (!mesh->_data->Init()) return nullptr;
    return mesh;
}

const std::vector<uint8_t>& NavMesh::Data() const {
    return _data->bytes;
}

int NavMesh::PolygonCount() const {
    const dtNavMesh* m = _data->mesh;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const {
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(
            _data->query->findNearestPoly(&point.x, extents, &_data->filter, &ref, nearest)) ||
        !ref)
        return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return glm::length(out - point) <= maxDistance * 1.7320508f;
}

std::vector<glm::vec3> NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to) const {
    const float extents[3] = {2, 4, 2};
    dtPolyRef start = 0, end = 0;
    float a[3], b[3];
    const dtNavMeshQuery& q = *_data->query;
    q.findNearestPoly(&from.x, extents, &_data->filter, &start, a);
    q.findNearestPoly(&to.x, extents, &_data->filter, &end, b);
    if (!start || !end) return {};
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    q.findPath(start, end, a, b, &_data->filter, polys, &count, kMaxPathPolys);
    if (count == 0) return {};
    if (polys[count - 1] != end) q.closestPointOnPoly(polys[count - 1], b, b, nullptr);
    float corners[kMaxPathPolys * 3];
    int ncorners = 0;
    q.findStraightPath(a, b, polys, count, corners, nullptr, nullptr, &ncorners, kMaxPathPolys);
    std::vector<glm::vec3> out;
    for (int i = 0; i < ncorners; ++i)
        out.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    return out;
}

void NavMesh::AppendTriangles(std::vector<glm::vec3>& out) const {
    const dtNavMesh* m = _data->mesh;
    for (int ti = 0; ti < m->getMaxTiles(); ++ti) {
        const dtMeshTile* tile = m->getTile(ti);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    const float* v =
                        t[k] < p.vertCount
                            ? &tile->verts[p.verts[t[k]] * 3]
                            : &tile->detailVerts[(pd.vertBase + t[k] - p.vertCount) * 3];
                    out.push_back({v[0], v[1], v[2]});
                }
            }
        }
    }
}

}  // namespace engine
