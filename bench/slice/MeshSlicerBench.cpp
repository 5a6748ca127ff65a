// Cut time of the mesh slicer against mesh size, repeated re-cutting of one piece, and the cap
// triangulator alone. Each benchmark prints its figure against the limit it names ("vs_limit" is
// measured / limit: below 1 meets it).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/slice/CapTriangulator.h"
#include "engine/slice/MeshSlicer.h"
#include "tests/slice/SliceTestMeshes.h"

namespace {

using engine::MeshData;
using engine::Plane;
using Clock = std::chrono::steady_clock;

// Limits. The icosphere ones are the targets set for this module; the torus one extends the same
// per-triangle budget (50 ns per triangle); re-cutting must not grow a piece by more than 5%.
constexpr double kIcosphere5120LimitMs = 0.3;
constexpr double kIcosphere81920LimitMs = 4.0;
constexpr double kTorusLimitNsPerTriangle = 50.0;
constexpr double kRecutGrowthLimit = 1.05;

// A fixed sequence of planes through the middle region of a mesh centred on the origin.
std::vector<Plane> PlaneSequence(float reach) {
    std::vector<Plane> planes;
    for (int k = 0; k < 16; ++k) {
        float a = 0.7f * k, b = 1.3f * k + 0.4f;
        glm::vec3 normal(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b));
        glm::vec3 point = reach * 0.3f * glm::vec3(std::sin(2.1f * k), std::cos(1.7f * k), 0.0f);
        planes.push_back(Plane::FromNormalAndPoint(normal, point));
    }
    return planes;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Cuts `mesh` by the plane sequence in turn; reports the median time per cut.
void RunCuts(benchmark::State& state, const MeshData& mesh, float reach, double limitMs) {
    const std::vector<Plane> planes = PlaneSequence(reach);
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    std::vector<double> microseconds;
    microseconds.reserve(1 << 16);
    size_t next = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        engine::SliceResult result =
            slicer.Slice(mesh, planes[next++ % planes.size()], negative, positive);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        benchmark::DoNotOptimize(result);
        if (microseconds.size() < microseconds.capacity()) microseconds.push_back(us);
    }
    const double median = Median(microseconds);
    state.counters["triangles"] = static_cast<double>(mesh.TriangleCount());
    state.counters["median_us"] = median;
    state.counters["cuts_per_s"] = median > 0.0 ? 1e6 / median : 0.0;
    state.counters["ns_per_tri"] = median * 1000.0 / mesh.TriangleCount();
    state.counters["limit_ms"] = limitMs;
    state.counters["vs_limit"] = median / (limitMs * 1000.0);
}

void BM_CutIcosphere(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    static const MeshData small = slicetest::MakeIcosphere(1.0f, 4);  // 5,120 triangles
    static const MeshData large = slicetest::MakeIcosphere(1.0f, 6);  // 81,920 triangles
    RunCuts(state, level == 4 ? small : large, 1.0f,
            level == 4 ? kIcosphere5120LimitMs : kIcosphere81920LimitMs);
}
BENCHMARK(BM_CutIcosphere)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_CutTorus(benchmark::State& state) {
    static const MeshData small = slicetest::MakeTorus(2.0f, 0.6f, 100, 50);   // 10,000
    static const MeshData large = slicetest::MakeTorus(2.0f, 0.6f, 250, 100);  // 50,000
    const MeshData& mesh = state.range(0) == 10000 ? small : large;
    RunCuts(state, mesh, 2.6f, kTorusLimitNsPerTriangle * mesh.TriangleCount() * 1e-6);
}
BENCHMARK(BM_CutTorus)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Linear growth: the median time per triangle of tori of 1k, 10k and 100k triangles. The limit:
// the time per triangle at 100k is no more than at 1k (kLinearGrowthLimit), so nothing in the cut
// grows faster than the mesh.
constexpr double kLinearGrowthLimit = 1.0;

void BM_CutScaling(benchmark::State& state) {
    const int segments[] = {32, 100, 320};  // 1,024, 10,000 and 102,400 triangles
    std::vector<MeshData> tori;
    for (int major : segments) tori.push_back(slicetest::MakeTorus(2.0f, 0.6f, major, major / 2));
    const std::vector<Plane> planes = PlaneSequence(2.6f);
    engine::MeshSlicer slicer;
    MeshData negative, positive;
    std::vector<std::vector<double>> nsPerTriangle(tori.size());
    for (auto _ : state) {
        for (size_t m = 0; m < tori.size(); ++m) {
            for (const Plane& plane : planes) {
                Clock::time_point start = Clock::now();
                benchmark::DoNotOptimize(slicer.Slice(tori[m], plane, negative, positive));
                double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
                nsPerTriangle[m].push_back(ns / tori[m].TriangleCount());
            }
        }
    }
    const char* names[] = {"ns_per_tri_1k", "ns_per_tri_10k", "ns_per_tri_100k"};
    for (size_t m = 0; m < tori.size(); ++m) state.counters[names[m]] = Median(nsPerTriangle[m]);
    const double growth = Median(nsPerTriangle.back()) / Median(nsPerTriangle.front());
    state.counters["growth_100k_vs_1k"] = growth;
    state.counters["limit"] = kLinearGrowthLimit;
    state.counters["vs_limit"] = growth / kLinearGrowthLimit;
}
BENCHMARK(BM_CutScaling)->Unit(benchmark::kMillisecond);

// A cylinder shaved again and again from one end, keeping the long piece: its size and its cut
// time must stay where the first cut left them.
void BM_RecutPiece(benchmark::State& state) {
    const MeshData cylinder = slicetest::MakeCylinder(1.0f, 40.0f, 64, 1);
    constexpr int kCuts = 150;
    engine::MeshSlicer slicer;
    MeshData piece, next, shaving;
    double vertexGrowth = 0.0, triangleGrowth = 0.0, timeGrowth = 0.0;
    for (auto _ : state) {
        engine::SliceOptions options;
        piece = cylinder;
        size_t firstVertices = 0, firstTriangles = 0, maxVertices = 0, maxTriangles = 0;
        std::vector<double> early, late;
        for (int k = 0; k < kCuts; ++k) {
            const float tilt = 0.1f;
            const Plane plane = Plane::FromNormalAndPoint(
                {tilt * std::cos(0.7f * k), tilt * std::sin(0.7f * k), 1.0f},
                {0.0f, 0.0f, 19.0f - 0.25f * k});
            Clock::time_point start = Clock::now();
            engine::SliceResult result = slicer.Slice(piece, plane, next, shaving, options);
            double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            options.capMaterialIndex = result.capMaterialIndex;
            std::swap(piece, next);
            if (k == 0) firstVertices = piece.VertexCount(), firstTriangles = piece.TriangleCount();
            maxVertices = std::max(maxVertices, piece.VertexCount());
            maxTriangles = std::max(maxTriangles, piece.TriangleCount());
            (k < 20 ? early : late).push_back(us);
        }
        vertexGrowth = static_cast<double>(maxVertices) / firstVertices;
        triangleGrowth = static_cast<double>(maxTriangles) / firstTriangles;
        timeGrowth = Median(late) / Median(early);
    }
    state.counters["cuts"] = kCuts;
    state.counters["vertex_growth"] = vertexGrowth;
    state.counters["triangle_growth"] = triangleGrowth;
    state.counters["late_vs_early_time"] = timeGrowth;
    state.counters["limit"] = kRecutGrowthLimit;
    state.counters["vs_limit"] = std::max(vertexGrowth, triangleGrowth) / kRecutGrowthLimit;
}
BENCHMARK(BM_RecutPiece)->Unit(benchmark::kMillisecond);

// A comb whose teeth point along the sweep: every tooth starts with a split, and all of them are
// on the sweep line at once, so this exercises the search tree. Time per point stays near flat
// (O(n log n)).
void BM_CapComb(benchmark::State& state) {
    const int teeth = static_cast<int>(state.range(0));
    const double length = 10.0;
    std::vector<glm::dvec2> points = {{0.0, 0.0}};
    for (int j = 0; j < teeth;
         ++j) {  // counter-clockwise: out along each tooth's bottom, back on top
        points.push_back({length, 2.0 * j});
        points.push_back({length, 2.0 * j + 1.0});
        points.push_back({1.0, 2.0 * j + 1.0});
        if (j + 1 < teeth) points.push_back({1.0, 2.0 * j + 2.0});
    }
    points.back().x = 0.0;  // the last tooth's top runs back to the spine
    std::vector<engine::CapEdge> edges;
    for (uint32_t k = 0; k < points.size(); ++k) {
        edges.push_back({k, static_cast<uint32_t>((k + 1) % points.size())});
    }
    engine::CapTriangulator triangulator;
    std::vector<uint32_t> triangles;
    engine::CapStatus status = engine::CapStatus::Complete;
    std::vector<double> nsPerPoint;
    for (auto _ : state) {
        triangles.clear();
        Clock::time_point start = Clock::now();
        status = triangulator.Triangulate(points, edges, triangles);
        double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        benchmark::DoNotOptimize(triangles.data());
        nsPerPoint.push_back(ns / points.size());
    }
    if (status != engine::CapStatus::Complete) state.SkipWithError("comb not filled");
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["ns_per_point"] = Median(nsPerPoint);
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
}
BENCHMARK(BM_CapComb)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
