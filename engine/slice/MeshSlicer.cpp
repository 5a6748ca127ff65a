#include "engine/slice/MeshSlicer.h"

#include "engine/core/Contract.h"

#include <algorithm>
#include <array>
#include <bit>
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
constexpr uint64_t kCutCornerBit = uint64_t{1} << 63;

// Two triangles sharing an edge count as one flat face when the apex of one lies in the other's
// plane to within float noise (kSnapNoise times the plane tolerance: corners snapped onto an
// earlier cut plane sit up to one tolerance off it) plus this angle times its height...
constexpr double kFlatRelativeTolerance = 1e-5;
constexpr double kSnapNoise = 2.0;
// ... and when one affine function gives their corners' attributes, within:
constexpr float kFlatNormalTolerance = 1e-3f;  // between unit directions
constexpr float kFlatUvTolerance = 1e-5f;      // relative to the size of the UVs combined
constexpr float kFlatColorTolerance = 1e-4f;
// An edge is concave when the far corner of one triangle lies in front of the other by at least
// this sine of the angle.
constexpr double kConcaveSine = 1e-6;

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

// The bits of a coordinate, with -0 made +0 so that equal positions have equal keys.
uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value + 0.0f);
}

// A point of the cut outline: a mesh vertex lying on the plane or the crossing of an edge.
struct PlanePoint {
    glm::vec3 position;
    uint32_t capVertex[2] = {kNone, kNone};
    uint32_t sideVertex[2] = {kNone, kNone};  // any side vertex here, for meshes whose caps share
    uint32_t firstVariant = kNone;
    uint32_t splitUsers[2] = {kNone, kNone};  // the split triangles whose edge crosses here
    uint8_t splitUserCount = 0;
    bool checked = false;
    // Between two split triangles that lie in one plane with affine attributes: the point is
    // collinear with its outline neighbours, and both halves and the cap do without it.
    bool removable = false;
};

// A triangle the plane crosses. For a cut through two edges `v` is (lone, b, c) in winding order,
// `lone` alone on its side, with cut[0] on lone-b and cut[1] on c-lone; for a cut through the
// vertex v[0] it is (onPlane, x, y) with cut[0] on x-y and cut[1] unused.
struct SplitTriangle {
    uint32_t v[3];
    uint32_t cut[2];
    bool visited;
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

// A corner of a band piece: a mesh vertex or a cut vertex, told apart by the key's top bit.
struct BandCorner {
    uint64_t key;
    uint32_t source;  // the mesh vertex or the cut variant
};

// A mesh edge lying in the plane, as one triangle of one half uses it.
struct InPlaneEdge {
    uint32_t lo, hi;   // plane points, lo < hi
    int8_t direction;  // +1 when the triangle runs lo -> hi
    uint8_t half;
    uint32_t tail, head, apex;  // the triangle, as mesh vertices, with tail -> head on the plane
};

// Removes edges that the list also holds reversed: two pieces of one half meet along them.
void CancelOppositeEdges(std::vector<CapEdge>& edges, std::vector<CapEdge>& scratch) {
    auto lo = [](const CapEdge& e) { return std::min(e.from, e.to); };
    auto hi = [](const CapEdge& e) { return std::max(e.from, e.to); };
    std::sort(edges.begin(), edges.end(), [&](const CapEdge& a, const CapEdge& b) {
        return lo(a) != lo(b) ? lo(a) < lo(b) : hi(a) != hi(b) ? hi(a) < hi(b) : a.from < b.from;
    });
    scratch.clear();
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        int forward = 0, backward = 0;
        for (; j < edges.size() && lo(edges[j]) == lo(edges[i]) && hi(edges[j]) == hi(edges[i]);
             ++j) {
            (edges[j].from < edges[j].to ? forward : backward) += 1;
        }
        CapEdge up{lo(edges[i]), hi(edges[i])};
        for (int k = backward; k < forward; ++k) scratch.push_back(up);
        for (int k = forward; k < backward; ++k) scratch.push_back(CapEdge{up.to, up.from});
        i = j;
    }
    edges.swap(scratch);
}

// The coordinate plane most nearly parallel to a plane with this normal, as two axes ordered so
// that counter-clockwise in them is counter-clockwise seen from the side the normal points to.
// Projecting keeps float coordinates, so the triangulator's orientation tests stay exact.
void ProjectionAxes(const glm::dvec3& normal, int& u, int& w) {
    int dominant = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::abs(normal[k]) > std::abs(normal[dominant])) dominant = k;
    }
    u = (dominant + 1) % 3;
    w = (dominant + 2) % 3;
    if (normal[dominant] < 0.0) std::swap(u, w);
}

}  // namespace

class MeshSlicer::Cut {
public:
    SliceResult Run(const MeshData& mesh, const Plane& plane, MeshData& negative,
                    MeshData& positive, const SliceOptions& options);

private:
    bool CheckOptions(SliceResult& result) const;
    bool SetPlane(const Plane& plane, SliceResult& result);
    bool CheckMesh(SliceResult& result) const;
    bool ClassifyVertices(SliceResult& result);
    void ResetBuffers();
    bool CutSubMesh(const SubMesh& subMesh, SliceResult& result);
    void CutTriangle(const std::array<uint32_t, 3>& v);
    void RecordSplit(uint32_t v0, uint32_t v1, uint32_t v2, uint32_t cut0, uint32_t cut1);
    void ResolveSplits(uint32_t first);
    bool IsFlatPair(uint32_t first, uint32_t second, uint32_t planePoint);
    uint32_t NextBandPoint(uint32_t split, uint32_t cameThrough) const;
    uint32_t OtherUser(uint32_t planePoint, uint32_t split) const;
    void CollectBand(uint32_t start);
    bool BandIsFlat() const;
    bool AffineAt(uint32_t r0, uint32_t r1, uint32_t r2, uint32_t v) const;
    bool EmitBand();
    bool TriangulateBandSide(int half, std::vector<uint32_t>& triangles);
    bool IsRemovableCorner(const BandCorner& corner) const;
    void PieceCorners(const SplitTriangle& split, int half, std::array<BandCorner, 4>& corners,
                      int& count);
    void EmitPieces(const SplitTriangle& split);
    void AddCutSegments(const SplitTriangle& split);
    void DropRemovablePoints(std::vector<CapEdge>& edges);
    void CollectOpenInPlaneEdges();
    void BuildCaps(SliceResult& result);
    void EmitCap(int half, bool reverse);
    void PlaceCapTriangles(int half, size_t firstCapIndex, uint32_t material);

    uint32_t PositionId(uint32_t vertex);
    uint32_t PlanePointOf(uint32_t vertex);
    uint32_t CutVariantOf(uint32_t a, uint32_t b);
    uint32_t SideVertex(int half, uint32_t vertex);
    // The triangle of input vertices v[0..2] whole on one half.
    void EmitSideTriangle(int half, const std::array<uint32_t, 3>& v);
    uint32_t CutVertex(int half, uint32_t variant);
    uint32_t CornerVertex(int half, const BandCorner& corner);
    uint32_t CapVertex(int half, uint32_t planePoint);
    uint32_t PushVertex(int half, const glm::vec3& position, const glm::vec3& normal,
                        const glm::vec2& uv, const glm::vec4& color);
    void EmitTriangle(int half, uint32_t a, uint32_t b, uint32_t c);
    void AddInPlaneEdge(uint32_t a, uint32_t b, uint32_t apex, int half);
    bool IsPinch(const InPlaneEdge& first, const InPlaneEdge& second) const;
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
    std::vector<SplitTriangle> splits_;
    std::vector<uint32_t> band_;
    slice_detail::FlatIndexMap<uint64_t, EdgeKeyHash> bandCornerIds_;
    std::vector<BandCorner> bandCorners_;
    std::vector<glm::dvec2> bandPoints_;
    std::vector<CapEdge> bandEdges_;
    std::vector<uint32_t> bandTriangles_[2];
    std::vector<BandCorner> bandTriangleCorners_[2];
    std::vector<CapEdge> bandOutline_;
    std::vector<uint32_t> edgeOutOf_;
    double flatTolerance_ = 0.0;
    glm::dvec3 capTangent_{0.0};
    glm::dvec3 capBitangent_{0.0};
    // [kNegative]: the negative half's open in-plane edges reversed, which is the outline of its
    // cap; [kPositive]: the positive half's open in-plane edges. They are equal for closed input.
    std::vector<CapEdge> capEdges_[2];
    // Concave edges in the plane where a half's cap is divided, given both ways.
    std::vector<CapEdge> slits_[2];
    bool capEdgesAgree_ = true;  // the in-plane edges pair up as a closed mesh's do
    bool capsDiffer_ = false;    // a slit divides one cap only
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
    if (!BL_CHECK(
            &negative != &positive && &negative != &mesh && &positive != &mesh,
            "MeshSlicer::Slice: the halves must be distinct meshes, neither of them the input"))
        return SliceResult{SliceStatus::InvalidInput,
                           "the halves must be distinct meshes, neither of them the input"};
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
    if (!CheckOptions(result) || !SetPlane(plane, result) || !CheckMesh(result) ||
        !ClassifyVertices(result)) {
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

    DropRemovablePoints(capEdges_[kNegative]);
    DropRemovablePoints(capEdges_[kPositive]);
    CollectOpenInPlaneEdges();
    // Cut segments are open unless the mesh touches itself along the cut line, where one piece's
    // segment meets another's (or an edge in the plane) running the other way.
    CancelOppositeEdges(capEdges_[kNegative], bandEdges_);
    CancelOppositeEdges(capEdges_[kPositive], bandEdges_);
    for (int half = 0; half < 2; ++half) {
        capEdges_[half].insert(capEdges_[half].end(), slits_[half].begin(), slits_[half].end());
    }
    BuildCaps(result);

    bool hasNegative = !negative.Empty();
    bool hasPositive = !positive.Empty();
    result.status = hasNegative && hasPositive ? SliceStatus::Cut
                    : hasNegative              ? SliceStatus::AllNegative
                    : hasPositive              ? SliceStatus::AllPositive
                                               : SliceStatus::EmptyInput;
    return result;
}

bool MeshSlicer::Cut::CheckOptions(SliceResult& result) const {
    const SliceOptions& options = *options_;
    if (!std::isfinite(options.relativePlaneTolerance) || options.relativePlaneTolerance < 0.0f) {
        result.error = fmt::format(
            "mesh slice: relativePlaneTolerance is {}, but must be a finite number of at least 0",
            options.relativePlaneTolerance);
        return false;
    }
    if (!std::isfinite(options.capUvScale)) {
        result.error =
            fmt::format("mesh slice: capUvScale is {}, but must be finite", options.capUvScale);
        return false;
    }
    return true;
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
    flatTolerance_ = kSnapNoise * tolerance;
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
    splits_.clear();
    capEdges_[kNegative].clear();
    capEdges_[kPositive].clear();
    slits_[kNegative].clear();
    slits_[kPositive].clear();
    capEdgesAgree_ = true;
    capsDiffer_ = false;
    shareCapVertices_ = in_->normals.empty() && in_->uvs.empty();
}

bool MeshSlicer::Cut::CutSubMesh(const SubMesh& subMesh, SliceResult& result) {
    const std::vector<uint32_t>& indices = in_->indices;
    const size_t vertexCount = in_->positions.size();
    size_t first[2] = {out_[kNegative]->indices.size(), out_[kPositive]->indices.size()};
    const uint32_t firstSplit = static_cast<uint32_t>(splits_.size());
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
    ResolveSplits(firstSplit);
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
        EmitSideTriangle(half, v);
        AddInPlaneEdge(v[0], v[1], v[2], half);
        AddInPlaneEdge(v[1], v[2], v[0], half);
        AddInPlaneEdge(v[2], v[0], v[1], half);
        return;
    }
    if (negatives == 0 || positives == 0) {
        int half = positives > 0 ? kPositive : kNegative;
        EmitSideTriangle(half, v);
        if (negatives + positives == 1) {
            int off = s[0] != 0 ? 0 : s[1] != 0 ? 1 : 2;
            AddInPlaneEdge(v[(off + 1) % 3], v[(off + 2) % 3], v[off], half);
        }
        return;
    }
    if (negatives + positives == 2) {
        int zero = s[0] == 0 ? 0 : s[1] == 0 ? 1 : 2;
        uint32_t x = v[(zero + 1) % 3];
        uint32_t y = v[(zero + 2) % 3];
        RecordSplit(v[zero], x, y, CutVariantOf(x, y), kNone);
        return;
    }
    int lone = s[0] != s[1] && s[0] != s[2] ? 0 : s[1] != s[0] && s[1] != s[2] ? 1 : 2;
    uint32_t a = v[lone];
    uint32_t b = v[(lone + 1) % 3];
    uint32_t c = v[(lone + 2) % 3];
    // One at a time, the second cut first: the order numbers the cut points, and the order of
    // a call's arguments is up to the compiler.
    const uint32_t cutCA = CutVariantOf(c, a);
    const uint32_t cutAB = CutVariantOf(a, b);
    RecordSplit(a, b, c, cutAB, cutCA);
}

void MeshSlicer::Cut::EmitSideTriangle(int half, const std::array<uint32_t, 3>& v) {
    // One at a time, the last corner first: the order numbers the half's new vertices, and the
    // order of a call's arguments is up to the compiler.
    const uint32_t c2 = SideVertex(half, v[2]);
    const uint32_t c1 = SideVertex(half, v[1]);
    const uint32_t c0 = SideVertex(half, v[0]);
    EmitTriangle(half, c0, c1, c2);
}

void MeshSlicer::Cut::RecordSplit(uint32_t v0, uint32_t v1, uint32_t v2, uint32_t cut0,
                                  uint32_t cut1) {
    const uint32_t index = static_cast<uint32_t>(splits_.size());
    splits_.push_back(SplitTriangle{{v0, v1, v2}, {cut0, cut1}, false});
    for (uint32_t cut : {cut0, cut1}) {
        if (cut == kNone) continue;
        PlanePoint& point = planePoints_[variants_[cut].planePoint];
        if (point.splitUserCount < 2) point.splitUsers[point.splitUserCount] = index;
        if (point.splitUserCount < 3) ++point.splitUserCount;
    }
}

uint32_t MeshSlicer::Cut::OtherUser(uint32_t planePoint, uint32_t split) const {
    const PlanePoint& point = planePoints_[planePoint];
    return point.splitUsers[0] == split ? point.splitUsers[1] : point.splitUsers[0];
}

// The removable crossing of `split` other than `cameThrough`, or kNone at the end of a band.
uint32_t MeshSlicer::Cut::NextBandPoint(uint32_t split, uint32_t cameThrough) const {
    const SplitTriangle& triangle = splits_[split];
    for (uint32_t cut : triangle.cut) {
        if (cut == kNone) continue;
        uint32_t point = variants_[cut].planePoint;
        if (point != cameThrough && planePoints_[point].removable) return point;
    }
    return kNone;
}

// Split triangles are emitted once their sub-mesh has been read, so that neighbours lying in one
// plane with affine attributes (flat faces, and the remnants of triangles cut before) are joined
// into bands whose pieces are triangulated again without the cut points inside the band. Without
// this every cut through the pieces of an earlier cut would add a collinear point per crossed
// diagonal, and pieces cut again and again would grow.
void MeshSlicer::Cut::ResolveSplits(uint32_t first) {
    const uint32_t end = static_cast<uint32_t>(splits_.size());
    for (uint32_t s = first; s < end; ++s) {
        for (uint32_t cut : splits_[s].cut) {
            if (cut == kNone) continue;
            PlanePoint& point = planePoints_[variants_[cut].planePoint];
            if (point.checked) continue;
            point.checked = true;
            uint32_t a = point.splitUsers[0];
            uint32_t b = point.splitUsers[1];
            point.removable = point.splitUserCount == 2 && a >= first && b >= first && a != b &&
                              IsFlatPair(a, b, variants_[cut].planePoint);
        }
    }
    for (uint32_t s = first; s < end; ++s) {
        if (splits_[s].visited) continue;
        if (NextBandPoint(s, kNone) == kNone) {
            splits_[s].visited = true;
            AddCutSegments(splits_[s]);
            EmitPieces(splits_[s]);
            continue;
        }
        CollectBand(s);
        for (uint32_t member : band_) AddCutSegments(splits_[member]);
        if (BandIsFlat() && EmitBand()) continue;
        // The band is not flat as a whole, or its pieces do not make a simple polygon: keep
        // every cut point after all.
        for (uint32_t member : band_) {
            for (uint32_t cut : splits_[member].cut) {
                if (cut != kNone) planePoints_[variants_[cut].planePoint].removable = false;
            }
        }
        for (uint32_t member : band_) EmitPieces(splits_[member]);
    }
}

// Walks from `start` to one end of its band, then collects the band from that end in order.
void MeshSlicer::Cut::CollectBand(uint32_t start) {
    uint32_t end = start;
    uint32_t through = kNone;
    for (;;) {
        uint32_t point = NextBandPoint(end, through);
        if (point == kNone) break;
        uint32_t next = OtherUser(point, end);
        through = point;
        end = next;
        if (end == start) {
            // A closed band cannot lie in one plane; tolerance let it close, so open it here.
            planePoints_[point].removable = false;
            break;
        }
    }
    band_.clear();
    through = kNone;
    for (uint32_t member = end;;) {
        splits_[member].visited = true;
        band_.push_back(member);
        uint32_t point = NextBandPoint(member, through);
        if (point == kNone) break;
        through = point;
        member = OtherUser(point, member);
    }
}

// Two split triangles across the crossing edge at `planePoint` lie in one plane, keep winding, and
// carry attributes one affine function describes, so the edge can go without changing the surface.
bool MeshSlicer::Cut::IsFlatPair(uint32_t first, uint32_t second, uint32_t planePoint) {
    // The crossing edge of each triangle and its third vertex, in winding order.
    auto edgeOf = [&](const SplitTriangle& t, uint32_t& e0, uint32_t& e1, uint32_t& apex) {
        bool throughVertex = t.cut[1] == kNone;
        if (throughVertex) {
            e0 = t.v[1], e1 = t.v[2], apex = t.v[0];
        } else if (variants_[t.cut[0]].planePoint == planePoint) {
            e0 = t.v[0], e1 = t.v[1], apex = t.v[2];
        } else {
            e0 = t.v[2], e1 = t.v[0], apex = t.v[1];
        }
    };
    uint32_t a, b, c, a2, b2, d;
    edgeOf(splits_[first], a, b, c);
    edgeOf(splits_[second], b2, a2, d);  // the neighbour runs the shared edge the other way
    if (PositionId(a) != PositionId(a2) || PositionId(b) != PositionId(b2)) return false;

    const MeshData& mesh = *in_;
    auto sameAttributes = [&](uint32_t u, uint32_t w) {
        return (mesh.normals.empty() || mesh.normals[u] == mesh.normals[w]) &&
               (mesh.uvs.empty() || mesh.uvs[u] == mesh.uvs[w]) &&
               (mesh.colors.empty() || mesh.colors[u] == mesh.colors[w]);
    };
    if (!sameAttributes(a, a2) || !sameAttributes(b, b2)) return false;

    // The triangle whose apex stands farther from the shared edge has the better defined plane;
    // the other apex must lie in it, to within float noise plus a small angle times its height.
    const glm::dvec3 pa(mesh.positions[a]), pb(mesh.positions[b]);
    const glm::dvec3 ab = pb - pa;
    const double abLength2 = glm::dot(ab, ab);
    if (!(abLength2 > 0.0)) return false;
    auto height = [&](uint32_t v) {
        glm::dvec3 w = glm::dvec3(mesh.positions[v]) - pa;
        return glm::length(w - ab * (glm::dot(w, ab) / abLength2));
    };
    const double heightC = height(c), heightD = height(d);
    const bool firstIsReference = heightC >= heightD;
    const uint32_t r0 = firstIsReference ? a : b, r1 = firstIsReference ? b : a;
    const uint32_t r2 = firstIsReference ? c : d, other = firstIsReference ? d : c;
    const glm::dvec3 origin(mesh.positions[r0]);
    const glm::dvec3 e1 = glm::dvec3(mesh.positions[r1]) - origin;
    const glm::dvec3 e2 = glm::dvec3(mesh.positions[r2]) - origin;
    const glm::dvec3 offset = glm::dvec3(mesh.positions[other]) - origin;
    const glm::dvec3 normal = glm::cross(e1, e2);
    const double area = glm::length(normal);
    if (!(area > 0.0)) return false;
    const double otherHeight = firstIsReference ? heightD : heightC;
    if (std::abs(glm::dot(normal, offset)) / area >
        flatTolerance_ + kFlatRelativeTolerance * otherHeight) {
        return false;
    }
    // Both wind the same way: the other apex lies across the shared edge from the reference's.
    const glm::dvec3 otherNormal = firstIsReference
                                       ? glm::cross(pa - pb, glm::dvec3(mesh.positions[d]) - pb)
                                       : glm::cross(ab, glm::dvec3(mesh.positions[c]) - pa);
    if (!(glm::dot(otherNormal, normal) > 0.0)) return false;
    return AffineAt(r0, r1, r2, other);
}

// Whether vertex `v` carries the attributes that the affine function of the triangle (r0, r1,
// r2) gives at its position.
bool MeshSlicer::Cut::AffineAt(uint32_t r0, uint32_t r1, uint32_t r2, uint32_t v) const {
    const MeshData& mesh = *in_;
    const glm::dvec3 origin(mesh.positions[r0]);
    const glm::dvec3 e1 = glm::dvec3(mesh.positions[r1]) - origin;
    const glm::dvec3 e2 = glm::dvec3(mesh.positions[r2]) - origin;
    const glm::dvec3 offset = glm::dvec3(mesh.positions[v]) - origin;
    const double d00 = glm::dot(e1, e1), d01 = glm::dot(e1, e2), d11 = glm::dot(e2, e2);
    const double denominator = d00 * d11 - d01 * d01;
    if (!(denominator > 0.0)) return false;
    const double d20 = glm::dot(offset, e1), d21 = glm::dot(offset, e2);
    const float u = static_cast<float>((d11 * d20 - d01 * d21) / denominator);
    const float w = static_cast<float>((d00 * d21 - d01 * d20) / denominator);
    const float t = 1.0f - u - w;
    if (!mesh.normals.empty()) {
        glm::vec3 expected = mesh.normals[r0] * t + mesh.normals[r1] * u + mesh.normals[r2] * w;
        float le = glm::length(expected), la = glm::length(mesh.normals[v]);
        if (!(le > 0.0f && la > 0.0f) ||
            glm::length(expected / le - mesh.normals[v] / la) > kFlatNormalTolerance) {
            return false;
        }
    }
    if (!mesh.uvs.empty()) {
        const glm::vec2* uv = mesh.uvs.data();
        glm::vec2 expected = uv[r0] * t + uv[r1] * u + uv[r2] * w;
        // Rounding grows with the size of the values combined, not of the result.
        float scale = 1.0f + std::max({glm::length(uv[r0]), glm::length(uv[r1]),
                                       glm::length(uv[r2]), glm::length(uv[v])});
        if (glm::length(expected - uv[v]) > kFlatUvTolerance * scale) return false;
    }
    if (!mesh.colors.empty()) {
        glm::vec4 expected = mesh.colors[r0] * t + mesh.colors[r1] * u + mesh.colors[r2] * w;
        if (glm::length(expected - mesh.colors[v]) > kFlatColorTolerance) return false;
    }
    return true;
}

// Flatness checked pair by pair does not carry along a band (a sliver lies in the plane of
// anything along its long edge), so check every member against the band's largest triangle: its
// corners in that triangle's plane, with the attributes its affine function gives there.
bool MeshSlicer::Cut::BandIsFlat() const {
    const MeshData& mesh = *in_;
    auto position = [&](uint32_t v) { return glm::dvec3(mesh.positions[v]); };
    const SplitTriangle* reference = nullptr;
    double largest = 0.0;
    for (uint32_t member : band_) {
        const uint32_t* v = splits_[member].v;
        double area = glm::length(
            glm::cross(position(v[1]) - position(v[0]), position(v[2]) - position(v[0])));
        if (area > largest) largest = area, reference = &splits_[member];
    }
    if (reference == nullptr) return false;
    const uint32_t* r = reference->v;
    const glm::dvec3 origin = position(r[0]);
    const glm::dvec3 normal =
        glm::normalize(glm::cross(position(r[1]) - origin, position(r[2]) - origin));
    for (uint32_t member : band_) {
        for (uint32_t v : splits_[member].v) {
            const glm::dvec3 offset = position(v) - origin;
            if (std::abs(glm::dot(normal, offset)) >
                flatTolerance_ + kFlatRelativeTolerance * glm::length(offset)) {
                return false;
            }
            if (!AffineAt(r[0], r[1], r[2], v)) return false;
        }
    }
    return true;
}

// The piece of `split` on `half`, as corners in winding order.
void MeshSlicer::Cut::PieceCorners(const SplitTriangle& split, int half,
                                   std::array<BandCorner, 4>& corners, int& count) {
    auto vertex = [&](uint32_t v) { return BandCorner{PositionId(v), v}; };
    auto cut = [&](uint32_t variant) {
        return BandCorner{kCutCornerBit | variants_[variant].planePoint, variant};
    };
    const uint32_t* v = split.v;
    if (split.cut[1] == kNone) {
        int halfX = side_[v[1]] > 0 ? kPositive : kNegative;
        if (half == halfX) {
            corners = {vertex(v[0]), vertex(v[1]), cut(split.cut[0])};
        } else {
            corners = {vertex(v[0]), cut(split.cut[0]), vertex(v[2])};
        }
        count = 3;
        return;
    }
    int halfLone = side_[v[0]] > 0 ? kPositive : kNegative;
    if (half == halfLone) {
        corners = {vertex(v[0]), cut(split.cut[0]), cut(split.cut[1])};
        count = 3;
    } else {
        corners = {cut(split.cut[0]), vertex(v[1]), vertex(v[2]), cut(split.cut[1])};
        count = 4;
    }
}

uint32_t MeshSlicer::Cut::CornerVertex(int half, const BandCorner& corner) {
    return corner.key & kCutCornerBit ? CutVertex(half, corner.source)
                                      : SideVertex(half, corner.source);
}

void MeshSlicer::Cut::EmitPieces(const SplitTriangle& split) {
    std::array<BandCorner, 4> corners;
    int count = 0;
    for (int half = 0; half < 2; ++half) {
        PieceCorners(split, half, corners, count);
        uint32_t c[4];
        for (int k = 0; k < count; ++k) c[k] = CornerVertex(half, corners[k]);
        if (count == 3) {
            EmitTriangle(half, c[0], c[1], c[2]);
            continue;
        }
        // The quad (p, b, c, q) splits along its shorter diagonal.
        auto position = [&](const BandCorner& corner) -> glm::vec3 {
            return corner.key & kCutCornerBit
                       ? planePoints_[variants_[corner.source].planePoint].position
                       : in_->positions[corner.source];
        };
        glm::vec3 pc = position(corners[2]) - position(corners[0]);
        glm::vec3 bq = position(corners[3]) - position(corners[1]);
        if (glm::dot(pc, pc) <= glm::dot(bq, bq)) {
            EmitTriangle(half, c[0], c[1], c[2]);
            EmitTriangle(half, c[0], c[2], c[3]);
        } else {
            EmitTriangle(half, c[0], c[1], c[3]);
            EmitTriangle(half, c[1], c[2], c[3]);
        }
    }
}

// The negative piece runs along the plane from one crossing to the other; its cap runs back.
void MeshSlicer::Cut::AddCutSegments(const SplitTriangle& split) {
    if (split.cut[1] == kNone) {
        uint32_t onPlane = PlanePointOf(split.v[0]);
        uint32_t crossing = variants_[split.cut[0]].planePoint;
        // The negative piece is (onPlane, x, cut) when x is negative: it runs cut -> onPlane.
        if (side_[split.v[1]] < 0) {
            AddCutSegment(onPlane, crossing);
        } else {
            AddCutSegment(crossing, onPlane);
        }
        return;
    }
    uint32_t p = variants_[split.cut[0]].planePoint;
    uint32_t q = variants_[split.cut[1]].planePoint;
    // The lone piece (lone, p, q) runs p -> q.
    if (side_[split.v[0]] < 0) {
        AddCutSegment(q, p);
    } else {
        AddCutSegment(p, q);
    }
}

// Joins the pieces of the band on each side into one polygon (their shared edges cancel and the
// band's inner cut points drop out) and triangulates it in the band's plane. Nothing is emitted
// unless both sides triangulate completely.
bool MeshSlicer::Cut::EmitBand() {
    for (int half = 0; half < 2; ++half) {
        if (!TriangulateBandSide(half, bandTriangles_[half])) return false;
        bandTriangleCorners_[half].clear();
        for (uint32_t corner : bandTriangles_[half]) {
            bandTriangleCorners_[half].push_back(bandCorners_[corner]);
        }
    }
    for (int half = 0; half < 2; ++half) {
        const std::vector<BandCorner>& corners = bandTriangleCorners_[half];
        for (size_t i = 0; i + 2 < corners.size(); i += 3) {
            // The last corner first, as EmitSideTriangle does.
            const uint32_t c2 = CornerVertex(half, corners[i + 2]);
            const uint32_t c1 = CornerVertex(half, corners[i + 1]);
            const uint32_t c0 = CornerVertex(half, corners[i]);
            EmitTriangle(half, c0, c1, c2);
        }
    }
    return true;
}

bool MeshSlicer::Cut::IsRemovableCorner(const BandCorner& corner) const {
    return (corner.key & kCutCornerBit) != 0 &&
           planePoints_[static_cast<uint32_t>(corner.key)].removable;
}

bool MeshSlicer::Cut::TriangulateBandSide(int half, std::vector<uint32_t>& triangles) {
    bandCornerIds_.Clear();
    bandCorners_.clear();
    bandPoints_.clear();
    bandEdges_.clear();
    const SplitTriangle& first = splits_[band_.front()];
    const glm::dvec3 p0(in_->positions[first.v[0]]);
    const glm::dvec3 faceNormal = glm::cross(glm::dvec3(in_->positions[first.v[1]]) - p0,
                                             glm::dvec3(in_->positions[first.v[2]]) - p0);
    int u = 0, w = 0;
    ProjectionAxes(faceNormal, u, w);

    std::array<BandCorner, 4> corners;
    int count = 0;
    for (uint32_t member : band_) {
        PieceCorners(splits_[member], half, corners, count);
        uint32_t ids[4];
        for (int k = 0; k < count; ++k) {
            bool inserted = false;
            ids[k] = bandCornerIds_.FindOrInsert(
                corners[k].key, static_cast<uint32_t>(bandCorners_.size()), inserted);
            if (!inserted) continue;
            bandCorners_.push_back(corners[k]);
            const glm::vec3& p =
                corners[k].key & kCutCornerBit
                    ? planePoints_[variants_[corners[k].source].planePoint].position
                    : in_->positions[corners[k].source];
            bandPoints_.push_back(glm::dvec2(p[u], p[w]));
        }
        for (int k = 0; k < count; ++k) bandEdges_.push_back(CapEdge{ids[k], ids[(k + 1) % count]});
    }

    // Edges two pieces share run both ways and cancel; what is left bounds the band's side.
    bandOutline_.assign(bandEdges_.begin(), bandEdges_.end());
    CancelOppositeEdges(bandOutline_, bandEdges_);

    // The band's inner cut points lie on the straight cut line between its two ends: step over
    // them.
    edgeOutOf_.assign(bandCorners_.size(), kNone);
    for (uint32_t e = 0; e < bandOutline_.size(); ++e) {
        if (IsRemovableCorner(bandCorners_[bandOutline_[e].from])) {
            if (edgeOutOf_[bandOutline_[e].from] != kNone) return false;
            edgeOutOf_[bandOutline_[e].from] = e;
        }
    }
    bandEdges_.clear();
    for (CapEdge edge : bandOutline_) {
        if (IsRemovableCorner(bandCorners_[edge.from])) continue;
        for (size_t steps = 0; IsRemovableCorner(bandCorners_[edge.to]); ++steps) {
            uint32_t next = edgeOutOf_[edge.to];
            if (next == kNone || steps > bandCorners_.size()) return false;
            edge.to = bandOutline_[next].to;
        }
        bandEdges_.push_back(edge);
    }

    triangles.clear();
    return triangulator_.Triangulate(bandPoints_, bandEdges_, triangles, flatTolerance_) ==
           CapStatus::Complete;
}

// Drops the cut points no triangle uses from the cap outline, joining the segments through them.
void MeshSlicer::Cut::DropRemovablePoints(std::vector<CapEdge>& edges) {
    auto removable = [&](uint32_t point) { return planePoints_[point].removable; };
    edgeOutOf_.assign(planePoints_.size(), kNone);
    for (uint32_t e = 0; e < edges.size(); ++e) {
        if (removable(edges[e].from)) edgeOutOf_[edges[e].from] = e;
    }
    bandEdges_.clear();
    for (CapEdge edge : edges) {
        if (removable(edge.from)) continue;
        for (size_t steps = 0; removable(edge.to) && steps <= edges.size(); ++steps) {
            uint32_t next = edgeOutOf_[edge.to];
            if (next == kNone) break;
            edge.to = edges[next].to;
        }
        bandEdges_.push_back(edge);
    }
    edges.swap(bandEdges_);
}

// A cut segment is an open edge of both halves: the negative piece runs it one way, the positive
// piece the other, so the negative cap's outline and the positive half's open edge coincide.
void MeshSlicer::Cut::AddCutSegment(uint32_t from, uint32_t to) {
    capEdges_[kNegative].push_back(CapEdge{from, to});
    capEdges_[kPositive].push_back(CapEdge{from, to});
}

void MeshSlicer::Cut::AddInPlaneEdge(uint32_t a, uint32_t b, uint32_t apex, int half) {
    uint32_t from = PlanePointOf(a);
    uint32_t to = PlanePointOf(b);
    if (from == to) return;
    inPlaneEdges_.push_back(InPlaneEdge{std::min(from, to), std::max(from, to),
                                        static_cast<int8_t>(from < to ? 1 : -1),
                                        static_cast<uint8_t>(half), a, b, apex});
}

// Two triangles of one half meeting at a concave edge that lies in the plane, both reaching away
// from it: the half's material touches the plane on both sides of the edge, as two parts that
// meet only there, so the edge divides its cap.
bool MeshSlicer::Cut::IsPinch(const InPlaneEdge& first, const InPlaneEdge& second) const {
    if (first.direction == second.direction) return false;
    if (side_[first.apex] == 0 || side_[second.apex] == 0) return false;
    const glm::dvec3 tail(in_->positions[first.tail]);
    const glm::dvec3 normal = glm::cross(glm::dvec3(in_->positions[first.head]) - tail,
                                         glm::dvec3(in_->positions[first.apex]) - tail);
    const glm::dvec3 across = glm::dvec3(in_->positions[second.apex]) - tail;
    return glm::dot(normal, across) > kConcaveSine * glm::length(normal) * glm::length(across);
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
        int uses[2] = {0, 0};
        const InPlaneEdge* user[2][2] = {};
        for (; i < inPlaneEdges_.size() && inPlaneEdges_[i].lo == lo && inPlaneEdges_[i].hi == hi;
             ++i) {
            const InPlaneEdge& edge = inPlaneEdges_[i];
            balance[edge.half] += edge.direction;
            if (uses[edge.half] < 2) user[edge.half][uses[edge.half]] = &edge;
            ++uses[edge.half];
        }
        for (int half = 0; half < 2; ++half) {
            if (uses[half] != 2 || !IsPinch(*user[half][0], *user[half][1])) continue;
            slits_[half].push_back(CapEdge{lo, hi});
            slits_[half].push_back(CapEdge{hi, lo});
            capsDiffer_ = true;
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

    int u = 0, w = 0;
    ProjectionAxes(normal_, u, w);
    glm::dvec3 helper = std::abs(normal_.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    capTangent_ = glm::normalize(glm::cross(normal_, helper));
    capBitangent_ = glm::cross(normal_, capTangent_);
    capPoints_.resize(planePoints_.size());
    for (size_t i = 0; i < planePoints_.size(); ++i) {
        capPoints_[i] = glm::dvec2(planePoints_[i].position[u], planePoints_[i].position[w]);
    }

    const size_t firstIndex[2] = {out_[kNegative]->indices.size(), out_[kPositive]->indices.size()};
    capTriangles_.clear();
    CapStatus status =
        triangulator_.Triangulate(capPoints_, capEdges_[kNegative], capTriangles_, flatTolerance_);
    EmitCap(kNegative, false);
    if (!capEdgesAgree_ || capsDiffer_) {
        capTriangles_.clear();
        CapStatus positive = triangulator_.Triangulate(capPoints_, capEdges_[kPositive],
                                                       capTriangles_, flatTolerance_);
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

    glm::dvec3 p(point.position);
    double scale = options_->capUvScale;
    // Seen from outside each cap, u runs along the tangent and v along the bitangent.
    double uCoord = glm::dot(p, capTangent_) * scale * (half == kNegative ? 1.0 : -1.0);
    glm::vec2 uv(static_cast<float>(uCoord),
                 static_cast<float>(glm::dot(p, capBitangent_) * scale));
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
