#pragma once
// Fills planar outlines (several, concave, with holes) with triangles by a sweep line.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/slice/FlatIndexMap.h"

namespace engine {

// A directed outline edge between two points of the point list; the filled side is on its left.
struct CapEdge {
    uint32_t from = 0;
    uint32_t to = 0;
};

enum class CapStatus {
    Complete,  // every outline was closed and no two edges crossed: the whole region is filled
    Partial,   // outlines were open or crossed: each closed outline was filled on its own
               // (one that crosses itself is left out) and holes were left out
};

// Triangulates the region to the left of a set of directed edges: outer outlines run
// counter-clockwise, holes clockwise, outlines may touch at shared points, and an edge given both
// ways is a slit that the triangles keep as an edge on both sides. A single sweep
// decomposes the region into x-monotone pieces and triangulates them as it goes, so the cost is
// O(n log n) in the number of edges (a sort and a balanced search tree over the sweep line) and
// linear in memory. Buffers are kept between calls; a triangulator is not thread-safe.
//
// The orientation tests are exact for points whose coordinates are floats (as the slicer passes),
// so exactly collinear outline points never produce degenerate or flipped triangles; nearly
// collinear ones can give slivers, which `flatTolerance` below deals with.
class CapTriangulator {
public:
    // Appends counter-clockwise triangles (three point indices each) to `triangles`. Points that no
    // edge uses are ignored; edges from a point to itself are skipped. Triangles thinner than
    // `flatTolerance` (rounding noise on straight runs of an outline) are flipped away where the
    // neighbour across their longest edge allows it.
    CapStatus Triangulate(std::span<const glm::dvec2> points, std::span<const CapEdge> edges,
                          std::vector<uint32_t>& triangles, double flatTolerance = 0.0);

private:
    static constexpr uint32_t kNone = 0xffffffffu;
    enum Side : uint8_t { kLower = 0, kUpper = 1 };

    // A reflex chain of points not yet triangulated, as a linked stack in `stack_` (nodes are never
    // changed once written, so two chains may share a tail).
    struct Chain {
        uint32_t top = kNone;
        Side side = kLower;
    };
    // The untriangulated part of a region between two sweep-line edges. After a merge point it is
    // two funnels, `a` below and `b` above, that meet at that point until the next point comes.
    struct Region {
        Chain a;
        Chain b;
        bool merged = false;
    };
    struct StackNode {
        uint32_t point;
        uint32_t below;
    };
    struct SweepEdge {
        uint32_t lo;  // the endpoint that comes first in sweep order
        uint32_t hi;
        bool rightward;  // runs from `lo` to `hi`: the filled side is above it
        uint32_t node;
    };
    // A sweep-line entry: a doubly linked list in vertical order plus a treap for locating points.
    struct Node {
        uint32_t edge;
        uint32_t prev, next;
        uint32_t left, right, parent;
        uint32_t priority;
        Region region;
    };

    bool DegreesBalanced(std::span<const CapEdge> edges);
    bool Sweep(std::span<const CapEdge> edges);
    void FillEachOutline(std::span<const CapEdge> edges);
    bool HandlePoint(uint32_t point, uint32_t firstIncident, uint32_t incidentCount);

    // Geometry.
    bool SweepLess(uint32_t a, uint32_t b) const;
    double Orient(uint32_t a, uint32_t b, uint32_t c) const;
    bool EdgesConflict(uint32_t edgeA, uint32_t edgeB) const;
    bool IsSlit(uint32_t edgeA, uint32_t edgeB) const;
    bool Inside(uint32_t lowerNode, uint32_t upperNode) const;

    // Chains and regions.
    Chain NewChain(uint32_t first, uint32_t second, Side side);
    void Push(Chain& chain, uint32_t point);
    void AddToChain(Chain& chain, uint32_t point, Side side);
    void CloseChain(const Chain& chain, uint32_t point);
    void AddOnBoundary(Region& region, uint32_t point, Side side);
    void CloseRegion(const Region& region, uint32_t point);
    void SplitRegion(const Region& region, uint32_t point, Region& lower, Region& upper);
    Region StartRegion(uint32_t point);
    void Emit(uint32_t a, uint32_t b, uint32_t c);

    // Sweep-line structure.
    uint32_t NewNode(uint32_t edge);
    void InsertAfter(uint32_t at, uint32_t node);
    void Erase(uint32_t node);
    void RotateUp(uint32_t node);
    uint32_t HighestEdgeBelow(uint32_t point) const;

    bool Convex(uint32_t a, uint32_t b, uint32_t c, Side side) const;
    bool IsSliver(size_t triangle, int& longest) const;
    void RemoveSlivers(size_t first);

    std::span<const glm::dvec2> points_;
    double flatTolerance_ = 0.0;
    std::vector<uint32_t>* triangles_ = nullptr;

    std::vector<SweepEdge> edges_;
    std::vector<Node> nodes_;
    std::vector<StackNode> stack_;
    std::vector<uint32_t> events_;
    std::vector<uint32_t> incidentStart_;
    std::vector<uint32_t> incident_;
    std::vector<uint32_t> pointSlot_;  // point -> event index during one sweep, by stamp
    std::vector<uint32_t> pointStamp_;
    std::vector<int32_t> degree_;
    std::vector<uint32_t> scratchLeft_;
    std::vector<uint32_t> scratchRight_;
    std::vector<uint32_t> outgoingStart_;
    std::vector<uint32_t> outgoing_;
    std::vector<uint8_t> edgeUsed_;
    std::vector<CapEdge> outline_;
    struct EdgeKeyHash {
        uint64_t operator()(uint64_t key) const { return slice_detail::MixBits(key); }
    };
    slice_detail::FlatIndexMap<uint64_t, EdgeKeyHash> edgeTriangles_;
    uint32_t stamp_ = 0;
    uint32_t root_ = kNone;
    uint32_t head_ = kNone;
    uint32_t random_ = 1;
};

}  // namespace engine
