#pragma once
// Engine-internal: the Detour objects behind a NavMesh. Only engine/nav .cpp files include it.

#include <cstdint>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine::nav_detail {

constexpr int kMaxQueryNodes = 4096;
constexpr unsigned short kWalkableFlag = 1;

struct NavMeshData {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::vector<uint8_t> bytes;  // the tile as built (kept for the cache)

    NavMeshData() = default;
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;
    ~NavMeshData() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    // Makes the mesh and query from `bytes`; false when Detour refuses them.
    bool Init();
};

}  // namespace engine::nav_detail
