#include "engine/slice/MeshSlicer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/slice/CapTriangulator.h"
#include "engine/slice/FlatIndexMap.h"

namespace engine {

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr int kNegative = 0;
constexpr int kPositive = 1;

struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};
struct PositionKeyHash {
    uint64_t operator()(const PositionKey& k) const {
        return slice_detail::MixBits((uint64_t{k.x} << 32 | k.y) ^ slice_detail::MixBits(k.z));
    }
};
struct EdgeKeyHash {
    uint64_t operator()(uint64_t key) const { return slice_detail::MixBits(key); }
};

uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value + 0.0f);
}  // -0 becomes +0

// A point of the cut outline: a mesh vertex lying on the plane or the crossing of an edge.
struct PlanePoint {
    glm::vec3 position;
    uint32_t capVertex[2] = {kNone, kNone};
    uint32_t sideVertex[2] = {kNone, kNone};  // any side vertex here, for meshes whose caps share
    uint32_t firstVariant = kNone;
};

// The attributes of one vertex made on a cut edge. Edges along an attribute seam cross the plane
// at one point with several sets of attributes; each set becomes one vertex per half.
struct CutVariant {
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
    uint32_t planePoint;
    uint32_t next;
    uint32_t vertex[2] = {kNone, kNone};
};

// A mesh edge lying in the plane, as one triangle of one half uses it.
struct InPlaneEdge {
    uint32_t lo, hi;   // plane points, lo < hi
    int8_t direction;  // +1 when the triangle runs lo -> hi
    uint8_t half;
};

}  // namespace

class MeshSlicer::Cut {
public:
    SliceResult Run(const MeshData& mesh, const Plane& plane, MeshData& negative,
                    MeshData& positive, const SliceOptions& options);

private:
    bool SetPlane(const Plane& plane, SliceResult& result);
    bool CheckMesh(SliceResult& result) const;
    bool ClassifyVertices(SliceResult& result);
    void ResetBuffers();
    bool CutSubMesh(const SubMesh& subMesh, SliceResult& result);
    void CutTriangle(const std::array<uint32_t, 3>& v);
    void SplitThroughVertex(uint32_t onPlane, uint32_t x, uint32_t y);
    void SplitTwoEdges(uint32_t lone, uint32_t b, uint32_t c);
    void CollectOpenInPlaneEdges();
    void BuildCaps(SliceResult& result);
    void EmitCap(int half, bool reverse);
    void PlaceCapTriangles(int half, size_t firstCapIndex, uint32_t material);

    uint32_t PositionId(uint32_t vertex);
    uint32_t PlanePointOf(uint32_t vertex);
    uint32_t CutVariantOf(uint32_t a, uint32_t b);
    uint32_t SideVertex(int half, uint32_t vertex);
    uint32_t CutVertex(int half, uint32_t variant);
    uint32_t CapVertex(int half, uint32_t planePoint);
    uint32_t PushVertex(int half, const glm::vec3& position, const glm::vec3& normal,
                        const glm::vec2& uv, const glm::vec4& color);
    void EmitTriangle(int half, uint32_t a, uint32_t b, uint32_t c);
    void AddInPlaneEdge(uint32_t a, uint32_t b, int half);
    void AddCutSegment(uint32_t from, uint32_t to);

    const MeshData* in_ = nullptr;
    MeshData* out_[2] = {nullptr, nullptr};
    const SliceOptions* options_ = nullptr;
    glm::dvec3 normal_{0.0};
    double offset_ = 0.0;
    bool shareCapVertices_ = false;

    std::vector<double> distance_;
    std::vector<int8_t> side_;
    std::vector<uint32_t> vertexMap_[2];
    std::vector<uint32_t> positionIdOf_;
    std::vector<uint32_t> positionIdStamp_;
    uint32_t stamp_ = 0;
    slice_detail::FlatIndexMap<PositionKey, PositionKeyHash> positionIds_;
    std::vector<uint32_t> planePointOfPosition_;
    slice_detail::FlatIndexMap<uint64_t, EdgeKeyHash> cutEdges_;
    std::vector<PlanePoint> planePoints_;
    std::vector<CutVariant> variants_;
    std::vector<InPlaneEdge> inPlaneEdges_;
    // [kNegative]: the negative half's open in-plane edges reversed, which is the outline of its
    // cap; [kPositive]: the positive half's open in-plane edges. They are equal for closed input.
    std::vector<CapEdge> capEdges_[2];
    bool capEdgesAgree_ = true;
    std::vector<glm::dvec2> capPoints_;
    std::vector<uint32_t> capTriangles_;
    CapTriangulator triangulator_;
};

MeshSlicer::MeshSlicer() : cut_(std::make_unique<Cut>()) {}
MeshSlicer::~MeshSlicer() = default;
MeshSlicer::MeshSlicer(MeshSlicer&&) noexcept = default;
MeshSlicer& MeshSlicer::operator=(MeshSlicer&&) noexcept = default;

SliceResult MeshSlicer::Slice(const MeshData& mesh, const Plane& plane, MeshData& negative,
                              MeshData& positive, const SliceOptions& options) {
    assert(&negative != &positive && &negative != &mesh && &positive != &mesh &&
           "MeshSlicer::Slice: the halves must be distinct meshes, neither of them the input");
    return cut_->Run(mesh, plane, negative, positive, options);
}

SliceResult MeshSlicer::Cut::Run(const MeshData& mesh, const Plane& plane, MeshData& negative,
                                 MeshData& positive, const SliceOptions& options) {
    in_ = &mesh;
    out_[kNegative] = &negative;
    out_[kPositive] = &positive;
    options_ = &options;
    negative.Clear();
    positive.Clear();

    SliceResult result;
    if (!SetPlane(plane, result) || !CheckMesh(result) || !ClassifyVertices(result)) {
        result.status = SliceStatus::InvalidInput;
        return result;
    }
    ResetBuffers();

    uint32_t highestMaterial = 0;
    for (const SubMesh& subMesh : mesh.subMeshes) {
        highestMaterial = std::max(highestMaterial, subMesh.materialIndex);
    }
    result.capMaterialIndex = options.capMaterialIndex.value_or(highestMaterial + 1);

    bool cutOk = true;
    if (mesh.subMeshes.empty()) {
        cutOk = CutSubMesh(SubMesh{0, static_cast<uint32_t>(mesh.indices.size()), 0}, result);
    } else {
        for (const SubMesh& subMesh : mesh.subMeshes) {
            if (!(cutOk = CutSubMesh(subMesh, result))) break;
        }
    }
    if (!cutOk) {
        negative.Clear();
        positive.Clear();
        result.status = SliceStatus::InvalidInput;
        return result;
    }

    CollectOpenInPlaneEdges();
    BuildCaps(result);

    bool hasNegative = !negative.Empty();
    bool hasPositive = !positive.Empty();
    result.status = hasNegative && hasPositive ? SliceStatus::Cut
                    : hasNegative              ? SliceStatus::AllNegative
                    : hasPositive              ? SliceStatus::AllPositive
                                               : SliceStatus::EmptyInput;
    return result;
}

bool MeshSlicer::Cut::SetPlane(const Plane& plane, SliceResult& result) {
    glm::dvec3 normal(plane.normal);
    double length = glm::length(normal);
    if (!std::isfinite(length) || !(length > 0.0) || !std::isfinite(plane.distance)) {
        result.error = fmt::format(
            "mesh slice: the plane (normal {} {} {}, distance {}) needs a finite non-zero normal "
            "and a finite distance",
            plane.normal.x, plane.normal.y, plane.normal.z, plane.distance);
        return false;
    }
    normal_ = normal / length;
    offset_ = plane.distance / length;
    return true;
}

bool MeshSlicer::Cut::CheckMesh(SliceResult& result) const {
    const MeshData& mesh = *in_;
    const size_t vertexCount = mesh.positions.size();
    auto checkLength = [&](size_t size, const char* name) {
        if (size == 0 || size == vertexCount) return true;
        result.error = fmt::format("mesh slice: {} has {} entries but the mesh has {} positions",
                                   name, size, vertexCount);
        return false;
    };
    if (!checkLength(mesh.normals.size(), "normals") || !checkLength(mesh.uvs.size(), "uvs") ||
        !checkLength(mesh.colors.size(), "colors")) {
        return false;
    }
    if (vertexCount >= kNone) {
        result.error =
            fmt::format("mesh slice: {} vertices is more than 32-bit indices address", vertexCount);
        return false;
    }
    if (mesh.subMeshes.empty() && mesh.indices.size() % 3 != 0) {
        result.error = fmt::format("mesh slice: {} indices is not a whole number of triangles",
                                   mesh.indices.size());
        return false;
    }
    for (size_t i = 0; i < mesh.subMeshes.size(); ++i) {
        const SubMesh& subMesh = mesh.subMeshes[i];
        if (subMesh.indexCount % 3 != 0 ||
            uint64_t{subMesh.firstIndex} + subMesh.indexCount > mesh.indices.size()) {
            result.error = fmt::format(
                "mesh slice: sub-mesh {} (first index {}, {} indices) is not a whole number of "
                "triangles within the {} indices",
                i, subMesh.firstIndex, subMesh.indexCount, mesh.indices.size());
            return false;
        }
    }
    return true;
}

bool MeshSlicer::Cut::ClassifyVertices(SliceResult& result) {
    const std::vector<glm::vec3>& positions = in_->positions;
    const size_t vertexCount = positions.size();
    distance_.resize(vertexCount);
    side_.resize(vertexCount);
    float largest = 0.0f;
    for (size_t v = 0; v < vertexCount; ++v) {
        const glm::vec3& p = positions[v];
        double d = normal_.x * p.x + normal_.y * p.y + normal_.z * p.z - offset_;
        if (!std::isfinite(d)) {
            result.error = fmt::format(
                "mesh slice: vertex {} has a non-finite position ({}, {}, {})", v, p.x, p.y, p.z);
            return false;
        }
        distance_[v] = d;
        largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    }
    double tolerance = double{options_->relativePlaneTolerance} * largest;
    for (size_t v = 0; v < vertexCount; ++v) {
        double d = distance_[v];
        side_[v] = d > tolerance ? 1 : d < -tolerance ? -1 : 0;
    }
    return true;
}

void MeshSlicer::Cut::ResetBuffers() {
    const size_t vertexCount = in_->positions.size();
    for (std::vector<uint32_t>& map : vertexMap_) map.assign(vertexCount, kNone);
    if (positionIdStamp_.size() < vertexCount) positionIdStamp_.resize(vertexCount, 0);
    positionIdOf_.resize(std::max(positionIdOf_.size(), vertexCount));
    if (++stamp_ == 0) {
        std::fill(positionIdStamp_.begin(), positionIdStamp_.end(), 0);
        stamp_ = 1;
    }
    positionIds_.Clear();
    planePointOfPosition_.clear();
    cutEdges_.Clear();
    planePoints_.clear();
    variants_.clear();
    inPlaneEdges_.clear();
    capEdges_[kNegative].clear();
    capEdges_[kPositive].clear();
    capEdgesAgree_ = true;
    shareCapVertices_ = in_->normals.empty() && in_->uvs.empty();
}

bool MeshSlicer::Cut::CutSubMesh(const SubMesh& subMesh, SliceResult& result) {
    const std::vector<uint32_t>& indices = in_->indices;
    const size_t vertexCount = in_->positions.size();
    size_t first[2] = {out_[kNegative]->indices.size(), out_[kPositive]->indices.size()};
    const uint32_t end = subMesh.firstIndex + subMesh.indexCount;
    for (uint32_t i = subMesh.firstIndex; i < end; i += 3) {
        std::array<uint32_t, 3> v = {indices[i], indices[i + 1], indices[i + 2]};
        for (int k = 0; k < 3; ++k) {
            if (v[k] >= vertexCount) {
                result.error = fmt::format(
                    "mesh slice: index {} (corner {} of triangle {}) is {}, but the mesh has {} "
                    "vertices",
                    i + k, k, i / 3, v[k], vertexCount);
                return false;
            }
        }
        CutTriangle(v);
    }
    for (int half = 0; half < 2; ++half) {
        size_t count = out_[half]->indices.size() - first[half];
        if (count == 0) continue;
        out_[half]->subMeshes.push_back(SubMesh{static_cast<uint32_t>(first[half]),
                                                static_cast<uint32_t>(count),
                                                subMesh.materialIndex});
    }
    return true;
}

void MeshSlicer::Cut::CutTriangle(const std::array<uint32_t, 3>& v) {
    const int8_t s[3] = {side_[v[0]], side_[v[1]], side_[v[2]]};
    const int negatives = (s[0] < 0) + (s[1] < 0) + (s[2] < 0);
    const int positives = (s[0] > 0) + (s[1] > 0) + (s[2] > 0);

    if (negatives == 0 && positives == 0) {
        // Lying in the plane: it belongs to the half it bounds, the one its normal faces away from.
        const glm::dvec3 p0(in_->positions[v[0]]);
        glm::dvec3 faceNormal = glm::cross(glm::dvec3(in_->positions[v[1]]) - p0,
                                           glm::dvec3(in_->positions[v[2]]) - p0);
        int half = glm::dot(faceNormal, normal_) >= 0.0 ? kNegative : kPositive;
        EmitTriangle(half, SideVertex(half, v[0]), SideVertex(half, v[1]), SideVertex(half, v[2]));
        AddInPlaneEdge(v[0], v[1], half);
        AddInPlaneEdge(v[1], v[2], half);
        AddInPlaneEdge(v[2], v[0], half);
        return;
    }
    if (negatives == 0 || positives == 0) {
        int half = positives > 0 ? kPositive : kNegative;
        EmitTriangle(half, SideVertex(half, v[0]), SideVertex(half, v[1]), SideVertex(half, v[2]));
        if (negatives + positives == 1) {
            int off = s[0] != 0 ? 0 : s[1] != 0 ? 1 : 2;
            AddInPlaneEdge(v[(off + 1) % 3], v[(off + 2) % 3], half);
        }
        return;
    }
    if (negatives + positives == 2) {
        int zero = s[0] == 0 ? 0 : s[1] == 0 ? 1 : 2;
        SplitThroughVertex(v[zero], v[(zero + 1) % 3], v[(zero + 2) % 3]);
        return;
    }
    int lone = s[0] != s[1] && s[0] != s[2] ? 0 : s[1] != s[0] && s[1] != s[2] ? 1 : 2;
    SplitTwoEdges(v[lone], v[(lone + 1) % 3], v[(lone + 2) % 3]);
}

// (onPlane, x, y) in winding order, with x and y on opposite sides.
void MeshSlicer::Cut::SplitThroughVertex(uint32_t onPlane, uint32_t x, uint32_t y) {
    uint32_t cut = CutVariantOf(x, y);
    int halfX = side_[x] > 0 ? kPositive : kNegative;
    int halfY = 1 - halfX;
    EmitTriangle(halfX, SideVertex(halfX, onPlane), SideVertex(halfX, x), CutVertex(halfX, cut));
    EmitTriangle(halfY, SideVertex(halfY, onPlane), CutVertex(halfY, cut), SideVertex(halfY, y));
    uint32_t from = PlanePointOf(onPlane);
    uint32_t to = variants_[cut].planePoint;
    // The negative piece runs cut -> onPlane when x is negative; its cap runs the other way.
    if (halfX == kNegative) {
        AddCutSegment(from, to);
    } else {
        AddCutSegment(to, from);
    }
}

// (lone, b, c) in winding order, with `lone` alone on its side.
void MeshSlicer::Cut::SplitTwoEdges(uint32_t lone, uint32_t b, uint32_t c) {
    uint32_t p = CutVariantOf(lone, b);
    uint32_t q = CutVariantOf(c, lone);
    int halfLone = side_[lone] > 0 ? kPositive : kNegative;
    int halfPair = 1 - halfLone;
    EmitTriangle(halfLone, SideVertex(halfLone, lone), CutVertex(halfLone, p),
                 CutVertex(halfLone, q));

    // The quad (p, b, c, q) splits along its shorter diagonal.
    const glm::vec3& pp = planePoints_[variants_[p].planePoint].position;
    const glm::vec3& qp = planePoints_[variants_[q].planePoint].position;
    const glm::vec3& bp = in_->positions[b];
    const glm::vec3& cp = in_->positions[c];
    glm::vec3 pc = cp - pp;
    glm::vec3 bq = qp - bp;
    uint32_t P = CutVertex(halfPair, p);
    uint32_t Q = CutVertex(halfPair, q);
    uint32_t B = SideVertex(halfPair, b);
    uint32_t C = SideVertex(halfPair, c);
    if (glm::dot(pc, pc) <= glm::dot(bq, bq)) {
        EmitTriangle(halfPair, P, B, C);
        EmitTriangle(halfPair, P, C, Q);
    } else {
        EmitTriangle(halfPair, P, B, Q);
        EmitTriangle(halfPair, B, C, Q);
    }
    // The lone piece runs p -> q along the plane; a negative lone piece's cap runs q -> p.
    uint32_t from = variants_[p].planePoint;
    uint32_t to = variants_[q].planePoint;
    if (halfLone == kNegative) {
        AddCutSegment(to, from);
    } else {
        AddCutSegment(from, to);
    }
}

// A cut segment is an open edge of both halves: the negative piece runs it one way, the positive
// piece the other, so the negative cap's outline and the positive half's open edge coincide.
void MeshSlicer::Cut::AddCutSegment(uint32_t from, uint32_t to) {
    capEdges_[kNegative].push_back(CapEdge{from, to});
    capEdges_[kPositive].push_back(CapEdge{from, to});
}

void MeshSlicer::Cut::AddInPlaneEdge(uint32_t a, uint32_t b, int half) {
    uint32_t from = PlanePointOf(a);
    uint32_t to = PlanePointOf(b);
    if (from == to) return;
    inPlaneEdges_.push_back(InPlaneEdge{std::min(from, to), std::max(from, to),
                                        static_cast<int8_t>(from < to ? 1 : -1),
                                        static_cast<uint8_t>(half)});
}

// A mesh edge in the plane that both its triangles bring to the same half is inside that half;
// one that only one triangle of a half runs along is open there and bounds the cap.
void MeshSlicer::Cut::CollectOpenInPlaneEdges() {
    std::sort(inPlaneEdges_.begin(), inPlaneEdges_.end(),
              [](const InPlaneEdge& a, const InPlaneEdge& b) {
                  return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi;
              });
    for (size_t i = 0; i < inPlaneEdges_.size();) {
        const uint32_t lo = inPlaneEdges_[i].lo;
        const uint32_t hi = inPlaneEdges_[i].hi;
        int balance[2] = {0, 0};
        for (; i < inPlaneEdges_.size() && inPlaneEdges_[i].lo == lo && inPlaneEdges_[i].hi == hi;
             ++i) {
            balance[inPlaneEdges_[i].half] += inPlaneEdges_[i].direction;
        }
        capEdgesAgree_ =
            capEdgesAgree_ && balance[0] + balance[1] == 0 && std::abs(balance[0]) <= 1;
        if (balance[kNegative] > 0) capEdges_[kNegative].push_back(CapEdge{hi, lo});
        if (balance[kNegative] < 0) capEdges_[kNegative].push_back(CapEdge{lo, hi});
        if (balance[kPositive] > 0) capEdges_[kPositive].push_back(CapEdge{lo, hi});
        if (balance[kPositive] < 0) capEdges_[kPositive].push_back(CapEdge{hi, lo});
    }
}

void MeshSlicer::Cut::BuildCaps(SliceResult& result) {
    if (capEdges_[kNegative].empty() && capEdges_[kPositive].empty()) return;

    // Project on the coordinate plane most nearly parallel to the cut, keeping float coordinates
    // so the triangulator's orientation tests stay exact; axes are ordered so that
    // counter-clockwise in 2D is counter-clockwise seen from the +normal side.
    int dominant = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::abs(normal_[k]) > std::abs(normal_[dominant])) dominant = k;
    }
    int u = (dominant + 1) % 3;
    int w = (dominant + 2) % 3;
    if (normal_[dominant] < 0.0) std::swap(u, w);
    capPoints_.resize(planePoints_.size());
    for (size_t i = 0; i < planePoints_.size(); ++i) {
        capPoints_[i] = glm::dvec2(planePoints_[i].position[u], planePoints_[i].position[w]);
    }

    const size_t firstIndex[2] = {out_[kNegative]->indices.size(), out_[kPositive]->indices.size()};
    capTriangles_.clear();
    CapStatus status = triangulator_.Triangulate(capPoints_, capEdges_[kNegative], capTriangles_);
    EmitCap(kNegative, false);
    if (!capEdgesAgree_) {
        capTriangles_.clear();
        CapStatus positive =
            triangulator_.Triangulate(capPoints_, capEdges_[kPositive], capTriangles_);
        if (positive != CapStatus::Complete) status = positive;
    }
    EmitCap(kPositive, true);
    result.capComplete = status == CapStatus::Complete && capEdgesAgree_;
    result.negativeCapTriangles =
        static_cast<uint32_t>((out_[kNegative]->indices.size() - firstIndex[kNegative]) / 3);
    result.positiveCapTriangles =
        static_cast<uint32_t>((out_[kPositive]->indices.size() - firstIndex[kPositive]) / 3);
    for (int half = 0; half < 2; ++half) {
        PlaceCapTriangles(half, firstIndex[half], result.capMaterialIndex);
    }
}

// Cap triangles come counter-clockwise seen from +normal, which is outward for the negative half.
void MeshSlicer::Cut::EmitCap(int half, bool reverse) {
    for (size_t i = 0; i + 2 < capTriangles_.size(); i += 3) {
        uint32_t a = CapVertex(half, capTriangles_[i]);
        uint32_t b = CapVertex(half, capTriangles_[i + 1]);
        uint32_t c = CapVertex(half, capTriangles_[i + 2]);
        if (reverse) std::swap(b, c);
        EmitTriangle(half, a, b, c);
    }
}

// The cap triangles were appended at the end; they join the half's sub-mesh for `material` if it
// has one, else form a new last sub-mesh.
void MeshSlicer::Cut::PlaceCapTriangles(int half, size_t firstCapIndex, uint32_t material) {
    MeshData& mesh = *out_[half];
    const uint32_t capCount = static_cast<uint32_t>(mesh.indices.size() - firstCapIndex);
    if (capCount == 0) return;
    std::vector<SubMesh>& subMeshes = mesh.subMeshes;
    auto owner = std::find_if(subMeshes.rbegin(), subMeshes.rend(),
                              [&](const SubMesh& s) { return s.materialIndex == material; });
    if (owner == subMeshes.rend()) {
        subMeshes.push_back(SubMesh{static_cast<uint32_t>(firstCapIndex), capCount, material});
        return;
    }
    const uint32_t insertAt = owner->firstIndex + owner->indexCount;
    std::rotate(mesh.indices.begin() + insertAt, mesh.indices.begin() + firstCapIndex,
                mesh.indices.end());
    owner->indexCount += capCount;
    for (auto later = owner.base(); later != subMeshes.end(); ++later)
        later->firstIndex += capCount;
}

uint32_t MeshSlicer::Cut::PositionId(uint32_t vertex) {
    if (positionIdStamp_[vertex] == stamp_) return positionIdOf_[vertex];
    const glm::vec3& p = in_->positions[vertex];
    bool inserted = false;
    uint32_t id =
        positionIds_.FindOrInsert(PositionKey{Bits(p.x), Bits(p.y), Bits(p.z)},
                                  static_cast<uint32_t>(planePointOfPosition_.size()), inserted);
    if (inserted) planePointOfPosition_.push_back(kNone);
    positionIdStamp_[vertex] = stamp_;
    positionIdOf_[vertex] = id;
    return id;
}

uint32_t MeshSlicer::Cut::PlanePointOf(uint32_t vertex) {
    uint32_t& point = planePointOfPosition_[PositionId(vertex)];
    if (point == kNone) {
        point = static_cast<uint32_t>(planePoints_.size());
        planePoints_.push_back(PlanePoint{in_->positions[vertex]});
    }
    return point;
}

// The cut of the edge a-b (on opposite sides). The point and the attributes are computed from the
// endpoints in the order of their position ids, so every triangle along the edge, whichever way it
// runs and whichever vertex copies it uses, gets bitwise the same values.
uint32_t MeshSlicer::Cut::CutVariantOf(uint32_t a, uint32_t b) {
    uint32_t ia = PositionId(a);
    uint32_t ib = PositionId(b);
    if (ia > ib) {
        std::swap(a, b);
        std::swap(ia, ib);
    }
    const double t = distance_[a] / (distance_[a] - distance_[b]);
    bool inserted = false;
    uint32_t point = cutEdges_.FindOrInsert(uint64_t{ia} << 32 | ib,
                                            static_cast<uint32_t>(planePoints_.size()), inserted);
    if (inserted) {
        glm::dvec3 pa(in_->positions[a]);
        glm::dvec3 pb(in_->positions[b]);
        planePoints_.push_back(PlanePoint{glm::vec3(pa + (pb - pa) * t)});
    }

    const MeshData& mesh = *in_;
    const float tf = static_cast<float>(t);
    CutVariant variant{};
    if (!mesh.normals.empty()) {
        glm::vec3 n = mesh.normals[a] + (mesh.normals[b] - mesh.normals[a]) * tf;
        float length = glm::length(n);
        variant.normal = length > 0.0f ? n / length : n;
    }
    if (!mesh.uvs.empty()) variant.uv = mesh.uvs[a] + (mesh.uvs[b] - mesh.uvs[a]) * tf;
    if (!mesh.colors.empty())
        variant.color = mesh.colors[a] + (mesh.colors[b] - mesh.colors[a]) * tf;
    for (uint32_t c = planePoints_[point].firstVariant; c != kNone; c = variants_[c].next) {
        const CutVariant& other = variants_[c];
        if (other.normal == variant.normal && other.uv == variant.uv &&
            other.color == variant.color) {
            return c;
        }
    }
    variant.planePoint = point;
    variant.next = planePoints_[point].firstVariant;
    planePoints_[point].firstVariant = static_cast<uint32_t>(variants_.size());
    variants_.push_back(variant);
    return planePoints_[point].firstVariant;
}

uint32_t MeshSlicer::Cut::SideVertex(int half, uint32_t vertex) {
    uint32_t& mapped = vertexMap_[half][vertex];
    if (mapped != kNone) return mapped;
    const MeshData& mesh = *in_;
    mapped = PushVertex(half, mesh.positions[vertex],
                        mesh.normals.empty() ? glm::vec3(0.0f) : mesh.normals[vertex],
                        mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[vertex],
                        mesh.colors.empty() ? glm::vec4(0.0f) : mesh.colors[vertex]);
    if (shareCapVertices_ && side_[vertex] == 0) {
        uint32_t& shared = planePoints_[PlanePointOf(vertex)].sideVertex[half];
        if (shared == kNone) shared = mapped;
    }
    return mapped;
}

uint32_t MeshSlicer::Cut::CutVertex(int half, uint32_t variantIndex) {
    CutVariant& variant = variants_[variantIndex];
    if (variant.vertex[half] != kNone) return variant.vertex[half];
    PlanePoint& point = planePoints_[variant.planePoint];
    uint32_t vertex = PushVertex(half, point.position, variant.normal, variant.uv, variant.color);
    variant.vertex[half] = vertex;
    if (point.sideVertex[half] == kNone) point.sideVertex[half] = vertex;
    return vertex;
}

uint32_t MeshSlicer::Cut::CapVertex(int half, uint32_t planePoint) {
    PlanePoint& point = planePoints_[planePoint];
    // A mesh with neither normals nor UVs has nothing to tell a cap vertex from a side vertex.
    if (shareCapVertices_ && point.sideVertex[half] != kNone) return point.sideVertex[half];
    if (point.capVertex[half] != kNone) return point.capVertex[half];

    glm::dvec3 helper = std::abs(normal_.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    glm::dvec3 tangent = glm::normalize(glm::cross(normal_, helper));
    glm::dvec3 bitangent = glm::cross(normal_, tangent);
    glm::dvec3 p(point.position);
    double scale = options_->capUvScale;
    // Seen from outside each cap, u runs along the tangent and v along the bitangent.
    double uCoord = glm::dot(p, tangent) * scale * (half == kNegative ? 1.0 : -1.0);
    glm::vec2 uv(static_cast<float>(uCoord), static_cast<float>(glm::dot(p, bitangent) * scale));
    glm::vec3 normal(half == kNegative ? normal_ : -normal_);
    point.capVertex[half] = PushVertex(half, point.position, normal, uv, options_->capColor);
    return point.capVertex[half];
}

uint32_t MeshSlicer::Cut::PushVertex(int half, const glm::vec3& position, const glm::vec3& normal,
                                     const glm::vec2& uv, const glm::vec4& color) {
    MeshData& mesh = *out_[half];
    mesh.positions.push_back(position);
    if (!in_->normals.empty()) mesh.normals.push_back(normal);
    if (!in_->uvs.empty()) mesh.uvs.push_back(uv);
    if (!in_->colors.empty()) mesh.colors.push_back(color);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

void MeshSlicer::Cut::EmitTriangle(int half, uint32_t a, uint32_t b, uint32_t c) {
    std::vector<uint32_t>& indices = out_[half]->indices;
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

}  // namespace engine
