#include "engine/slice/CapTriangulator.h"

#include "engine/core/Contract.h"

#include <algorithm>

namespace engine {

namespace {
constexpr uint32_t kTreapSeed = 0x9e3779b9u;
constexpr int kSliverPasses = 3;
}  // namespace

CapStatus CapTriangulator::Triangulate(std::span<const glm::dvec2> points,
                                       std::span<const CapEdge> edges,
                                       std::vector<uint32_t>& triangles, double flatTolerance) {
    points_ = points;
    flatTolerance_ = flatTolerance;
    triangles_ = &triangles;
    size_t firstIndex = triangles.size();
    if (pointStamp_.size() < points.size()) {
        pointStamp_.resize(points.size(), 0);
        pointSlot_.resize(points.size(), 0);
        degree_.resize(points.size(), 0);
    }
    if (DegreesBalanced(edges) && Sweep(edges)) {
        if (flatTolerance_ > 0.0) RemoveSlivers(firstIndex);
        return CapStatus::Complete;
    }
    // An outline is open or two edges cross: the sweep cannot tell inside from outside, so fill
    // every closed outline by itself rather than leave the whole cut open.
    triangles.resize(firstIndex);
    FillEachOutline(edges);
    return CapStatus::Partial;
}

bool CapTriangulator::DegreesBalanced(std::span<const CapEdge> edges) {
    for (const CapEdge& edge : edges) {
        BL_REQUIRE(edge.from < points_.size() && edge.to < points_.size(),
                   "a cap edge out of range");
        ++degree_[edge.from];
        --degree_[edge.to];
    }
    bool balanced = true;
    for (const CapEdge& edge : edges) balanced = balanced && degree_[edge.from] == 0;
    for (const CapEdge& edge : edges) degree_[edge.from] = degree_[edge.to] = 0;
    return balanced;
}

bool CapTriangulator::Sweep(std::span<const CapEdge> edges) {
    if (++stamp_ == 0) {
        std::fill(pointStamp_.begin(), pointStamp_.end(), 0);
        stamp_ = 1;
    }
    edges_.clear();
    events_.clear();
    for (const CapEdge& edge : edges) {
        if (edge.from == edge.to) continue;
        bool rightward = SweepLess(edge.from, edge.to);
        edges_.push_back(SweepEdge{rightward ? edge.from : edge.to, rightward ? edge.to : edge.from,
                                   rightward, kNone});
        for (uint32_t point : {edge.from, edge.to}) {
            if (pointStamp_[point] == stamp_) continue;
            pointStamp_[point] = stamp_;
            pointSlot_[point] = static_cast<uint32_t>(events_.size());
            events_.push_back(point);
        }
    }

    // Incident edges of every point, grouped by the point's slot.
    incidentStart_.assign(events_.size() + 1, 0);
    for (const SweepEdge& edge : edges_) {
        ++incidentStart_[pointSlot_[edge.lo] + 1];
        ++incidentStart_[pointSlot_[edge.hi] + 1];
    }
    for (size_t i = 1; i < incidentStart_.size(); ++i) incidentStart_[i] += incidentStart_[i - 1];
    incident_.resize(edges_.size() * 2);
    {
        std::vector<uint32_t>& fill = scratchRight_;
        fill.assign(incidentStart_.begin(), incidentStart_.end() - 1);
        for (uint32_t e = 0; e < edges_.size(); ++e) {
            incident_[fill[pointSlot_[edges_[e].lo]]++] = e;
            incident_[fill[pointSlot_[edges_[e].hi]]++] = e;
        }
    }

    std::sort(events_.begin(), events_.end(),
              [this](uint32_t a, uint32_t b) { return SweepLess(a, b); });

    nodes_.clear();
    stack_.clear();
    root_ = head_ = kNone;
    random_ = kTreapSeed;
    for (uint32_t point : events_) {
        uint32_t slot = pointSlot_[point];
        uint32_t first = incidentStart_[slot];
        if (!HandlePoint(point, first, incidentStart_[slot + 1] - first)) return false;
    }
    return head_ == kNone;
}

// One sweep event. The edges ending here (`left`) sit next to each other on the sweep line; the
// regions between them close here, the regions just below and above them continue or merge, and
// the edges starting here (`right`) open new regions or split the region the point lies in.
bool CapTriangulator::HandlePoint(uint32_t point, uint32_t firstIncident, uint32_t incidentCount) {
    std::vector<uint32_t>& left = scratchLeft_;
    std::vector<uint32_t>& right = scratchRight_;
    left.clear();
    right.clear();
    for (uint32_t k = 0; k < incidentCount; ++k) {
        uint32_t edge = incident_[firstIncident + k];
        (edges_[edge].hi == point ? left : right).push_back(edge);
    }
    // Starting edges from the lowest to the highest. Two running the same way overlap, unless
    // they are a slit (one edge both ways), whose copy with the filled side below goes first.
    for (size_t i = 1; i < right.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            const SweepEdge& lower = edges_[right[j - 1]];
            const SweepEdge& upper = edges_[right[j]];
            double turn = Orient(point, lower.hi, upper.hi);
            if (turn == 0.0) {
                if (!IsSlit(right[j - 1], right[j])) return false;
                if (!lower.rightward) break;
            } else if (turn > 0.0) {
                break;
            }
            std::swap(right[j - 1], right[j]);
        }
    }

    const size_t leftCount = left.size();
    uint32_t below = kNone;
    uint32_t above = kNone;
    if (leftCount > 0) {
        uint32_t node = edges_[left[0]].node;
        if (node == kNone) return false;
        while (nodes_[node].prev != kNone && edges_[nodes_[nodes_[node].prev].edge].hi == point) {
            node = nodes_[node].prev;
        }
        below = nodes_[node].prev;
        for (size_t i = 0; i < leftCount; ++i) {
            if (node == kNone || edges_[nodes_[node].edge].hi != point) return false;
            left[i] = node;  // from here on `left` holds sweep-line nodes, lowest first
            node = nodes_[node].next;
        }
        above = node;
    } else {
        below = HighestEdgeBelow(point);
        above = below == kNone ? head_ : nodes_[below].next;
    }

    bool belowInside = Inside(below, leftCount > 0 ? left.front() : above);
    bool aboveInside = leftCount > 0 && Inside(left.back(), above);
    Region aboveRegion;
    Region lowerPart;
    Region upperPart;
    if (leftCount > 0) {
        for (size_t i = 0; i + 1 < leftCount; ++i) {
            if (Inside(left[i], left[i + 1])) CloseRegion(nodes_[left[i]].region, point);
        }
        if (belowInside) AddOnBoundary(nodes_[below].region, point, kUpper);
        if (aboveInside) {
            aboveRegion = nodes_[left.back()].region;
            AddOnBoundary(aboveRegion, point, kLower);
        }
        for (uint32_t node : left) {
            edges_[nodes_[node].edge].node = kNone;
            Erase(node);
        }
    } else if (belowInside) {
        if (right.size() < 2) return false;
        SplitRegion(nodes_[below].region, point, lowerPart, upperPart);
    }

    if (right.empty()) {
        if (leftCount == 0) return true;
        if (below != kNone && above != kNone &&
            EdgesConflict(nodes_[below].edge, nodes_[above].edge)) {
            return false;
        }
        bool joinedInside = Inside(below, above);
        if (belowInside != joinedInside || aboveInside != joinedInside) return false;
        if (joinedInside) {
            Region& joined = nodes_[below].region;
            joined.b = aboveRegion.a;
            joined.merged = true;
        }
        return true;
    }

    uint32_t previous = below;
    for (uint32_t& edge : right) {
        uint32_t node = NewNode(edge);
        InsertAfter(previous, node);
        previous = node;
        edge = node;  // from here on `right` holds sweep-line nodes, lowest first
    }
    if (below != kNone && EdgesConflict(nodes_[below].edge, nodes_[right.front()].edge)) {
        return false;
    }
    if (above != kNone && EdgesConflict(nodes_[right.back()].edge, nodes_[above].edge)) {
        return false;
    }
    bool split = leftCount == 0 && belowInside;
    bool lowInside = split || belowInside;
    bool highInside = split || aboveInside;
    if (Inside(below, right.front()) != lowInside || Inside(right.back(), above) != highInside) {
        return false;
    }
    if (split) {
        nodes_[below].region = lowerPart;
        nodes_[right.back()].region = upperPart;
    } else if (aboveInside) {
        nodes_[right.back()].region = aboveRegion;
    }
    for (size_t i = 0; i + 1 < right.size(); ++i) {
        if (!Inside(right[i], right[i + 1])) continue;
        if (split) return false;
        nodes_[right[i]].region = StartRegion(point);
    }
    return true;
}

void CapTriangulator::FillEachOutline(std::span<const CapEdge> edges) {
    // Outgoing edges sorted by their start, so each walk finds its next edge by binary search.
    outgoing_.clear();
    for (uint32_t e = 0; e < edges.size(); ++e) {
        if (edges[e].from != edges[e].to) outgoing_.push_back(e);
    }
    std::sort(outgoing_.begin(), outgoing_.end(), [&](uint32_t a, uint32_t b) {
        return edges[a].from != edges[b].from ? edges[a].from < edges[b].from : a < b;
    });
    edgeUsed_.assign(edges.size(), 0);
    auto nextUnused = [&](uint32_t point) -> uint32_t {
        auto it = std::lower_bound(outgoing_.begin(), outgoing_.end(), point,
                                   [&](uint32_t e, uint32_t p) { return edges[e].from < p; });
        for (; it != outgoing_.end() && edges[*it].from == point; ++it) {
            if (!edgeUsed_[*it]) return *it;
        }
        return kNone;
    };
    for (uint32_t first : outgoing_) {
        if (edgeUsed_[first]) continue;
        outline_.clear();
        uint32_t start = edges[first].from;
        uint32_t edge = first;
        bool closed = false;
        while (edge != kNone) {
            edgeUsed_[edge] = 1;
            outline_.push_back(edges[edge]);
            if (edges[edge].to == start) {
                closed = true;
                break;
            }
            edge = nextUnused(edges[edge].to);
        }
        if (!closed) continue;
        size_t firstIndex = triangles_->size();
        if (!Sweep(outline_)) triangles_->resize(firstIndex);
    }
}

bool CapTriangulator::SweepLess(uint32_t a, uint32_t b) const {
    const glm::dvec2& p = points_[a];
    const glm::dvec2& q = points_[b];
    if (p.x != q.x) return p.x < q.x;
    if (p.y != q.y) return p.y < q.y;
    return a < b;
}

// Twice the signed area of (a, b, c): positive when c lies to the left of a -> b. For float
// coordinates of similar magnitude the differences and products are exact in double, so the sign
// is.
double CapTriangulator::Orient(uint32_t a, uint32_t b, uint32_t c) const {
    const glm::dvec2& p = points_[a];
    const glm::dvec2& q = points_[b];
    const glm::dvec2& r = points_[c];
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

// Two sweep-line neighbours that touch anywhere but at a shared endpoint (or overlap along a line)
// mean that the outlines cross.
bool CapTriangulator::EdgesConflict(uint32_t edgeA, uint32_t edgeB) const {
    const SweepEdge& a = edges_[edgeA];
    const SweepEdge& b = edges_[edgeB];
    auto onSegment = [&](uint32_t p, uint32_t q, uint32_t r) {  // r on segment p-q, given collinear
        const glm::dvec2& P = points_[p];
        const glm::dvec2& Q = points_[q];
        const glm::dvec2& R = points_[r];
        return std::min(P.x, Q.x) <= R.x && R.x <= std::max(P.x, Q.x) &&
               std::min(P.y, Q.y) <= R.y && R.y <= std::max(P.y, Q.y);
    };
    bool sharesLo = a.lo == b.lo || a.lo == b.hi;
    bool sharesHi = a.hi == b.lo || a.hi == b.hi;
    if (sharesLo && sharesHi) return !IsSlit(edgeA, edgeB);
    if (sharesLo || sharesHi) {
        uint32_t shared = sharesLo ? a.lo : a.hi;
        uint32_t otherA = sharesLo ? a.hi : a.lo;
        uint32_t otherB = b.lo == shared ? b.hi : b.lo;
        if (Orient(shared, otherA, otherB) != 0.0) return false;
        glm::dvec2 da = points_[otherA] - points_[shared];
        glm::dvec2 db = points_[otherB] - points_[shared];
        return glm::dot(da, db) > 0.0;
    }
    double o1 = Orient(a.lo, a.hi, b.lo);
    double o2 = Orient(a.lo, a.hi, b.hi);
    double o3 = Orient(b.lo, b.hi, a.lo);
    double o4 = Orient(b.lo, b.hi, a.hi);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
        return true;
    }
    return (o1 == 0 && onSegment(a.lo, a.hi, b.lo)) || (o2 == 0 && onSegment(a.lo, a.hi, b.hi)) ||
           (o3 == 0 && onSegment(b.lo, b.hi, a.lo)) || (o4 == 0 && onSegment(b.lo, b.hi, a.hi));
}

// One edge both ways: a cut in the filled region, filled on both sides and with no width.
bool CapTriangulator::IsSlit(uint32_t edgeA, uint32_t edgeB) const {
    const SweepEdge& a = edges_[edgeA];
    const SweepEdge& b = edges_[edgeB];
    return a.lo == b.lo && a.hi == b.hi && a.rightward != b.rightward;
}

// The region between two sweep-line neighbours is filled when the lower edge has the filled side
// above it and the upper edge below it.
bool CapTriangulator::Inside(uint32_t lowerNode, uint32_t upperNode) const {
    return lowerNode != kNone && upperNode != kNone && edges_[nodes_[lowerNode].edge].rightward &&
           !edges_[nodes_[upperNode].edge].rightward;
}

CapTriangulator::Chain CapTriangulator::NewChain(uint32_t first, uint32_t second, Side side) {
    Chain chain;
    Push(chain, first);
    Push(chain, second);
    chain.side = side;
    return chain;
}

void CapTriangulator::Push(Chain& chain, uint32_t point) {
    stack_.push_back(StackNode{point, chain.top});
    chain.top = static_cast<uint32_t>(stack_.size() - 1);
}

// The step of monotone-polygon triangulation: a point on the other boundary than the chain sees the
// whole chain; a point on the same boundary cuts off the chain's convex corners.
void CapTriangulator::AddToChain(Chain& chain, uint32_t point, Side side) {
    if (chain.top == kNone || stack_[chain.top].below == kNone) {
        Push(chain, point);
        chain.side = side;
        return;
    }
    if (side != chain.side) {
        CloseChain(chain, point);
        chain = NewChain(stack_[chain.top].point, point, side);
        return;
    }
    uint32_t last = chain.top;
    for (uint32_t next = stack_[last].below; next != kNone; next = stack_[next].below) {
        uint32_t a = stack_[next].point;
        uint32_t b = stack_[last].point;
        if (!Convex(a, b, point, side)) break;
        if (side == kUpper) {
            Emit(a, point, b);
        } else {
            Emit(a, b, point);
        }
        last = next;
    }
    chain.top = last;
    Push(chain, point);
}

// Whether the chain turns at b towards the inside (on the upper boundary, clockwise). Exact, so
// a collinear corner means the same for every corner below it on the chain.
bool CapTriangulator::Convex(uint32_t a, uint32_t b, uint32_t c, Side side) const {
    double turn = Orient(a, b, c);
    return side == kUpper ? turn < 0.0 : turn > 0.0;
}

// A triangle thinner than the flat tolerance over its longest edge; `longest` is the corner where
// that edge starts.
bool CapTriangulator::IsSliver(size_t triangle, int& longest) const {
    const std::vector<uint32_t>& t = *triangles_;
    double best = -1.0;
    for (int k = 0; k < 3; ++k) {
        glm::dvec2 edge = points_[t[triangle + (k + 1) % 3]] - points_[t[triangle + k]];
        double length = glm::dot(edge, edge);
        if (length > best) best = length, longest = k;
    }
    double twiceArea = Orient(t[triangle], t[triangle + 1], t[triangle + 2]);
    return !(twiceArea > 0.0) || twiceArea * twiceArea < flatTolerance_ * flatTolerance_ * best;
}

// Straight runs of an outline can leave slivers whose orientation is rounding noise: flip the
// longest edge of each such triangle with the neighbour across it, which splits the neighbour at
// the sliver's middle corner.
void CapTriangulator::RemoveSlivers(size_t first) {
    std::vector<uint32_t>& t = *triangles_;
    int longest = 0;
    bool any = false;
    for (size_t i = first; i < t.size() && !any; i += 3) any = IsSliver(i, longest);
    if (!any) return;

    auto key = [](uint32_t a, uint32_t b) { return uint64_t{a} << 32 | b; };
    edgeTriangles_.Clear();
    for (size_t i = first; i < t.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            edgeTriangles_.Assign(key(t[i + k], t[i + (k + 1) % 3]), static_cast<uint32_t>(i));
        }
    }
    for (int pass = 0; pass < kSliverPasses; ++pass) {
        bool changed = false;
        for (size_t i = first; i < t.size(); i += 3) {
            if (!IsSliver(i, longest)) continue;
            uint32_t u = t[i + longest], v = t[i + (longest + 1) % 3], w = t[i + (longest + 2) % 3];
            const uint32_t* across = edgeTriangles_.Find(key(v, u));
            if (across == nullptr) continue;  // the longest edge is on the outline
            size_t n = *across;
            int at = t[n] == v ? 0 : t[n + 1] == v ? 1 : t[n + 2] == v ? 2 : -1;
            if (at < 0 || t[n + (at + 1) % 3] != u) continue;
            uint32_t x = t[n + (at + 2) % 3];
            if (!(Orient(w, u, x) > 0.0) || !(Orient(w, x, v) > 0.0)) continue;
            t[i] = w, t[i + 1] = u, t[i + 2] = x;
            t[n] = w, t[n + 1] = x, t[n + 2] = v;
            for (uint64_t edge : {key(w, u), key(u, x), key(x, w)}) {
                edgeTriangles_.Assign(edge, static_cast<uint32_t>(i));
            }
            for (uint64_t edge : {key(w, x), key(x, v), key(v, w)}) {
                edgeTriangles_.Assign(edge, static_cast<uint32_t>(n));
            }
            changed = true;
        }
        if (!changed) break;
    }
}

void CapTriangulator::CloseChain(const Chain& chain, uint32_t point) {
    for (uint32_t node = chain.top; node != kNone && stack_[node].below != kNone;
         node = stack_[node].below) {
        uint32_t later = stack_[node].point;
        uint32_t earlier = stack_[stack_[node].below].point;
        if (chain.side == kUpper) {
            Emit(earlier, point, later);
        } else {
            Emit(earlier, later, point);
        }
    }
}

void CapTriangulator::AddOnBoundary(Region& region, uint32_t point, Side side) {
    if (!region.merged) {
        AddToChain(region.a, point, side);
        return;
    }
    // The point resolves the pending merge: the funnel on its own side closes against it.
    if (side == kLower) {
        AddToChain(region.a, point, kLower);
        AddToChain(region.b, point, kLower);
        region.a = region.b;
    } else {
        AddToChain(region.b, point, kUpper);
        AddToChain(region.a, point, kUpper);
    }
    region.b = Chain{};
    region.merged = false;
}

void CapTriangulator::CloseRegion(const Region& region, uint32_t point) {
    CloseChain(region.a, point);
    if (region.merged) CloseChain(region.b, point);
}

// A point inside a region starts a hole or a notch: it joins the region's most recent point (the
// top of its chain, or the pending merge point) and the region continues as two.
void CapTriangulator::SplitRegion(const Region& region, uint32_t point, Region& lower,
                                  Region& upper) {
    lower = Region{};
    upper = Region{};
    if (region.merged) {
        lower.a = region.a;
        AddToChain(lower.a, point, kUpper);
        upper.a = region.b;
        AddToChain(upper.a, point, kLower);
        return;
    }
    const Chain& chain = region.a;
    if (chain.top == kNone) {
        Push(lower.a, point);
        Push(upper.a, point);
        return;
    }
    uint32_t recent = stack_[chain.top].point;
    if (stack_[chain.top].below == kNone) {
        lower.a = NewChain(recent, point, kUpper);
        upper.a = NewChain(recent, point, kLower);
    } else if (chain.side == kUpper) {
        lower.a = chain;
        AddToChain(lower.a, point, kUpper);
        upper.a = NewChain(recent, point, kLower);
    } else {
        upper.a = chain;
        AddToChain(upper.a, point, kLower);
        lower.a = NewChain(recent, point, kUpper);
    }
}

CapTriangulator::Region CapTriangulator::StartRegion(uint32_t point) {
    Region region;
    Push(region.a, point);
    return region;
}

void CapTriangulator::Emit(uint32_t a, uint32_t b, uint32_t c) {
    triangles_->push_back(a);
    triangles_->push_back(b);
    triangles_->push_back(c);
}

uint32_t CapTriangulator::NewNode(uint32_t edge) {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    nodes_.push_back(Node{edge, kNone, kNone, kNone, kNone, kNone, random_, Region{}});
    uint32_t node = static_cast<uint32_t>(nodes_.size() - 1);
    edges_[edge].node = node;
    return node;
}

// Inserts `node` just above `at` (at the bottom when `at` is kNone), in the list and in the treap.
void CapTriangulator::InsertAfter(uint32_t at, uint32_t node) {
    Node& n = nodes_[node];
    uint32_t successor = at == kNone ? head_ : nodes_[at].next;
    n.prev = at;
    n.next = successor;
    if (successor != kNone) nodes_[successor].prev = node;
    if (at == kNone) {
        head_ = node;
    } else {
        nodes_[at].next = node;
    }

    if (root_ == kNone) {
        root_ = node;
    } else if (at != kNone && nodes_[at].right == kNone) {
        nodes_[at].right = node;
        n.parent = at;
    } else {
        // The in-order successor has no left child: it is the leftmost of `at`'s right subtree.
        nodes_[successor].left = node;
        n.parent = successor;
    }
    while (n.parent != kNone && nodes_[n.parent].priority < n.priority) RotateUp(node);
}

void CapTriangulator::Erase(uint32_t node) {
    for (;;) {
        const Node& n = nodes_[node];
        if (n.left == kNone && n.right == kNone) break;
        uint32_t child = n.left == kNone                                      ? n.right
                         : n.right == kNone                                   ? n.left
                         : nodes_[n.left].priority > nodes_[n.right].priority ? n.left
                                                                              : n.right;
        RotateUp(child);
    }
    Node& n = nodes_[node];
    if (n.parent == kNone) {
        root_ = kNone;
    } else if (nodes_[n.parent].left == node) {
        nodes_[n.parent].left = kNone;
    } else {
        nodes_[n.parent].right = kNone;
    }
    if (n.prev != kNone) {
        nodes_[n.prev].next = n.next;
    } else {
        head_ = n.next;
    }
    if (n.next != kNone) nodes_[n.next].prev = n.prev;
    n = Node{n.edge, kNone, kNone, kNone, kNone, kNone, 0, Region{}};
}

void CapTriangulator::RotateUp(uint32_t node) {
    Node& n = nodes_[node];
    uint32_t parent = n.parent;
    Node& p = nodes_[parent];
    uint32_t grand = p.parent;
    if (p.left == node) {
        p.left = n.right;
        if (n.right != kNone) nodes_[n.right].parent = parent;
        n.right = parent;
    } else {
        p.right = n.left;
        if (n.left != kNone) nodes_[n.left].parent = parent;
        n.left = parent;
    }
    p.parent = node;
    n.parent = grand;
    if (grand == kNone) {
        root_ = node;
    } else if (nodes_[grand].left == parent) {
        nodes_[grand].left = node;
    } else {
        nodes_[grand].right = node;
    }
}

uint32_t CapTriangulator::HighestEdgeBelow(uint32_t point) const {
    uint32_t best = kNone;
    for (uint32_t node = root_; node != kNone;) {
        const SweepEdge& edge = edges_[nodes_[node].edge];
        if (Orient(edge.lo, edge.hi, point) > 0.0) {
            best = node;
            node = nodes_[node].right;
        } else {
            node = nodes_[node].left;
        }
    }
    return best;
}

}  // namespace engine
