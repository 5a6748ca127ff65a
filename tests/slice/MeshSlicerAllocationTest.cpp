// Steady cutting allocates nothing: once the slicer's buffers and the halves' vectors have grown to
// the working size, cutting again does not touch the heap.

#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "engine/slice/MeshSlicer.h"
#include "tests/slice/SliceTestMeshes.h"

namespace {
thread_local bool gCounting = false;
thread_local size_t gAllocations = 0;
}  // namespace

// The replacement pair allocates with malloc and frees with free; gcc cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// The standard library's temporary buffers (stable_sort) use this one; it must pair with the
// replaced delete too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

using engine::MeshData;
using engine::Plane;

TEST(MeshSlicerAllocations, CuttingAgainAllocatesNothing) {
    const std::vector<MeshData> meshes = {
        slicetest::MakeIcosphere(1.0f, 4),
        slicetest::MakeTorus(1.0f, 0.3f, 100, 50),
        slicetest::MakeBox(glm::vec3(2.0f), 6),
        slicetest::MakeBlockWithHole(1.0f, 0.5f, 1.0f),
    };
    std::vector<Plane> planes;
    for (int k = 0; k < 12; ++k) {
        glm::vec3 normal(std::cos(0.9f * k), std::sin(0.9f * k), 0.5f * std::sin(1.7f * k));
        planes.push_back(Plane::FromNormalAndPoint(normal, glm::vec3(0.05f * (k % 5), 0, 0)));
    }
    planes.push_back(Plane{{0, 0, 1}, 0.0f});  // through vertices and along edges

    engine::MeshSlicer slicer;
    MeshData negative, positive;
    size_t allocations[2] = {0, 0};
    size_t cuts = 0;
    for (int pass = 0; pass < 2; ++pass) {
        gAllocations = 0;
        gCounting = true;
        for (const MeshData& mesh : meshes) {
            for (const Plane& plane : planes) {
                engine::SliceResult result = slicer.Slice(mesh, plane, negative, positive);
                cuts += result.status == engine::SliceStatus::Cut;
            }
        }
        gCounting = false;
        allocations[pass] = gAllocations;
    }
    EXPECT_GT(allocations[0], 0u) << "the first pass grows the buffers";
    EXPECT_EQ(allocations[1], 0u) << "allocations in the second pass of " << cuts / 2 << " cuts";
}

}  // namespace
