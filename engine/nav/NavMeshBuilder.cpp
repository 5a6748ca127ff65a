// Building a NavMesh with Recast: one tile over the bounds of the input.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavMeshData.h"

namespace engine {
namespace {

constexpr int kMaxVertsPerPoly = 6;
constexpr float kMaxEdgeLength = 12.0f;          // metres
constexpr float kMaxSimplificationError = 1.3f;  // cells
constexpr float kMergeRegionArea = 20.0f;        // m²
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailSampleError = 1.0f;  // cell heights

template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() { Free(p); }
    T& operator*() const { return *p; }
    T* get() const { return p; }
    T* operator->() const { return p; }
};

}  // namespace

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<glm::vec3>& triangles,
                                        const NavBuildSettings& s, std::string& error) {
    const int nt = static_cast<int>(triangles.size() / 3);
    if (nt == 0) {
        error = "no static geometry to build on";
        return nullptr;
    }
    rcConfig cfg{};
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = kDetailSampleCells * cfg.cs;
    cfg.detailSampleMaxError = kDetailSampleError * cfg.ch;

    const float* verts = &triangles[0].x;
    rcCalcBounds(verts, nt * 3, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Walkable where the triangle faces up within the slope limit.
    const float minUp = std::cos(cfg.walkableSlopeAngle / 180.0f * RC_PI);
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    for (size_t i = 0; i < static_cast<size_t>(nt); ++i) {
        const glm::vec3 n = glm::cross(triangles[3 * i + 1] - triangles[3 * i],
                                       triangles[3 * i + 2] - triangles[3 * i]);
        const float len = glm::length(n);
        if (len > 1e-12f && n.y / len >= minUp) areas[i] = RC_WALKABLE_AREA;
    }

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch)) {
        error = "the level is too large for the cell size";
        return nullptr;
    }
    rcRasterizeTriangles(&ctx, verts, areas.data(), nt, *hf, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building the walkable regions failed";
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh)) {
        error = "building the polygons failed";
        return nullptr;
    }
    if (pmesh->npolys == 0) {
        error = "no walkable surface";
        return nullptr;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? nav_detail::kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "the mesh has too many vertices for one tile";
        return nullptr;
    }
    std::vector<uint8_t> bytes(data, data + size);
    dtFree(data);
    return FromData(bytes, s);
}

}  // namespace engine
