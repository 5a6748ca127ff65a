/*
 * Builds triangle meshes from a few shared steps. Each generator makes an empty mesh and adds
 * vertices and index triples to it through a Builder, directly or by way of ring and cap helpers,
 * then hands it to Finish, which settles the winding from the normals. That last step lets the
 * generators list corners in either direction, but it relies on every vertex normal pointing
 * outwards. Lookup by name goes through one table of default shapes, which also supplies the name
 * check and the list for error messages.
 */
#include "engine/render/Primitives.h"

#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float kPi = glm::pi<float>();

// Appends to a mesh it only refers to, so the mesh has to outlive it.
struct Builder {
    MeshData& mesh;
    // Keeps the three vertex arrays the same length and returns the new vertex's index for use in
    // triangles. The normal must not be zero, because normalising it would give NaN.
    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(glm::normalize(n));
        mesh.uvs.push_back(uv);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // The corners must follow the outline of the face, in either direction; the quad is split
    // along the diagonal from a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Turns every triangle counter-clockwise as seen from the side its vertex normals point to,
// so generators need not get the order right by hand.
void OrientByNormals(MeshData& mesh) {
    auto& idx = mesh.indices;
    // For Plane's first triangle the edges run along +X and then +X+Z, so their cross product
    // points to -Y while the normals point to +Y; the dot product is negative and two indices are
    // swapped. Triangles with no area, as at a sphere's pole, give 0 and stay as they are.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::vec3& a = mesh.positions[idx[t]];
        const glm::vec3& b = mesh.positions[idx[t + 1]];
        const glm::vec3& c = mesh.positions[idx[t + 2]];
        const glm::vec3 n =
            mesh.normals[idx[t]] + mesh.normals[idx[t + 1]] + mesh.normals[idx[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(idx[t + 1], idx[t + 2]);
    }
}

// A grid of rings around Y: ring r has height y[r] and radius rad[r]; normals given per ring.
void RingGrid(Builder& b, int segments, const std::vector<glm::vec3>& ringData,
              const std::vector<glm::vec2>& ringNormals) {
    // ringData: (radius, y, v); ringNormals: (radial, up) components of the normal.
    const uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    const int rings = static_cast<int>(ringData.size());
    for (int r = 0; r < rings; ++r) {
        // One vertex more than there are segments: the last repeats the first one's position but
        // has u = 1 instead of 0, so the texture does not run backwards across the seam. With 24
        // segments a ring has 25 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float phi = u * 2 * kPi;
            const glm::vec3 radial(std::cos(phi), 0, std::sin(phi));
            const glm::vec3 p = radial * ringData[r].x + glm::vec3(0, ringData[r].y, 0);
            const glm::vec3 n = radial * ringNormals[r].x + glm::vec3(0, ringNormals[r].y, 0);
            // A ring normal of (0, 0) would become NaN in Vertex, so it is replaced by straight
            // up.
            b.Vertex(p, glm::length(n) > 0 ? n : glm::vec3(0, ringNormals[r].y >= 0 ? 1 : -1, 0),
                     {u, ringData[r].z});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    // Joins each ring to the next. The index step between rings is the vertex count, segments + 1,
    // not the segment count: with 24 segments, vertex 3 of ring 2 is first + 53.
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + r * stride + s;
            b.Quad(a, a + stride, a + stride + 1, a + 1);
        }
}

// Makes a flat disc as a fan around a centre vertex. It has rim vertices of its own, as sharing
// those of the wall would blend the two normals and lose the hard edge.
void Cap(Builder& b, int segments, float y, float radius, bool up) {
    const glm::vec3 n(0, up ? 1 : -1, 0);
    const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float phi = float(s) / float(segments) * 2 * kPi;
        b.Vertex({std::cos(phi) * radius, y, std::sin(phi) * radius}, n,
                 {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < segments; ++s) b.Triangle(centre, first + s, first + s + 1);
}

// Call this after the last triangle has been added; triangles appended later would keep whatever
// order they were given.
std::shared_ptr<MeshData> Finish(std::shared_ptr<MeshData> mesh) {
    OrientByNormals(*mesh);
    return mesh;
}

}  // namespace

std::shared_ptr<MeshData> Primitives::Box(const glm::vec3& size) {
    auto mesh = std::make_shared<MeshData>();
    Builder b{*mesh};
    const glm::vec3 h = size * 0.5f;
    // Each of the six faces gets four vertices of its own, 24 in all, so that normals stay flat
    // and each face carries the full 0..1 UV square.
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n(0);
            n[axis] = float(sign);
            // u has to be perpendicular to n for the cross product to give the second face axis; Y
            // serves for the X and Z faces, but the Y faces need X instead.
            const glm::vec3 u = axis == 1 ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const glm::vec3 v = glm::cross(n, u);
            const glm::vec3 c = n * h;
            // Multiplying by h picks the half size along each axis. For size (2, 4, 6) and the +X
            // face, c is (1, 0, 0) and corner(1, 1) is (1, 2, 3).
            auto corner = [&](float su, float sv) { return c + u * h * su + v * h * sv; };
            const uint32_t a = b.Vertex(corner(-1, -1), n, {0, 0});
            const uint32_t b1 = b.Vertex(corner(1, -1), n, {1, 0});
            const uint32_t c1 = b.Vertex(corner(1, 1), n, {1, 1});
            const uint32_t d = b.Vertex(corner(-1, 1), n, {0, 1});
            b.Quad(a, b1, c1, d);
        }
    return Finish(mesh);
}

std::shared_ptr<MeshData> Primitives::Sphere(int segments, int rings) {
    auto mesh = std::make_shared<MeshData>();
    Builder b{*mesh};
    std::vector<glm::vec3> data;
    std::vector<glm::vec2> normals;
    // Runs from the north pole to the south pole, both included, so 16 rings make 17 rows of
    // vertices. Row 8 has theta = 90 degrees: radius 0.5, y = 0, v = 0.5.
    for (int r = 0; r <= rings; ++r) {
        const float theta = float(r) / float(rings) * kPi;
        data.push_back(
            {0.5f * std::sin(theta), 0.5f * std::cos(theta), 1.0f - float(r) / float(rings)});
        normals.push_back({std::sin(theta), std::cos(theta)});
    }
    RingGrid(b, segments, data, normals);
    return Finish(mesh);
}

std::shared_ptr<MeshData> Primitives::Capsule(int segments, int ringsPerCap) {
    auto mesh = std::make_shared<MeshData>();
    Builder b{*mesh};
    std::vector<glm::vec3> data;
    std::vector<glm::vec2> normals;
    auto ring = [&](float theta, float offset) {
        const float y = 0.5f * std::cos(theta) + offset;
        // y goes from 1 at the top to -1 at the bottom, which this maps to v from 1 to 0; the
        // straight wall between y = 0.5 and -0.5 covers v from 0.75 to 0.25.
        data.push_back({0.5f * std::sin(theta), y, (y + 1.0f) * 0.5f});
        normals.push_back({std::sin(theta), std::cos(theta)});
    };
    // Both halves include the equator, one at y = 0.5 and the other at y = -0.5. The band RingGrid
    // puts between these two rings is the capsule's straight wall, so it needs no code of its own.
    for (int r = 0; r <= ringsPerCap; ++r) ring(float(r) / float(ringsPerCap) * kPi * 0.5f, 0.5f);
    for (int r = 0; r <= ringsPerCap; ++r)
        ring(kPi * 0.5f + float(r) / float(ringsPerCap) * kPi * 0.5f, -0.5f);
    RingGrid(b, segments, data, normals);
    return Finish(mesh);
}

std::shared_ptr<MeshData> Primitives::Cylinder(int segments) {
    auto mesh = std::make_shared<MeshData>();
    Builder b{*mesh};
    RingGrid(b, segments, {{0.5f, 1.0f, 1.0f}, {0.5f, -1.0f, 0.0f}}, {{1, 0}, {1, 0}});
    Cap(b, segments, 1.0f, 0.5f, true);
    Cap(b, segments, -1.0f, 0.5f, false);
    return Finish(mesh);
}

std::shared_ptr<MeshData> Primitives::Cone(int segments) {
    auto mesh = std::make_shared<MeshData>();
    Builder b{*mesh};
    // Slope normal of a cone of radius 0.5 and height 1: (radial 1, up 0.5), normalised.
    const glm::vec2 slope = glm::normalize(glm::vec2(1.0f, 0.5f));
    // The tip is a ring of radius 0, not a single vertex, so each segment keeps its own slope
    // normal and u there.
    RingGrid(b, segments, {{0.0f, 0.5f, 1.0f}, {0.5f, -0.5f, 0.0f}}, {slope, slope});
    Cap(b, segments, -0.5f, 0.5f, false);
    return Finish(mesh);
}

std::shared_ptr<MeshData> Primitives::Plane(int subdivisions) {
    auto mesh = std::make_shared<MeshData>();
    Builder b{*mesh};
    // Zero or a negative count gives a single quad and avoids dividing by zero below; 4 gives 25
    // vertices and 16 quads.
    const int n = std::max(1, subdivisions);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float u = float(x) / float(n), v = float(z) / float(n);
            b.Vertex({u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v});
        }
    const uint32_t stride = static_cast<uint32_t>(n + 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = z * stride + x;
            b.Quad(a, a + 1, a + stride + 1, a + stride);
        }
    return Finish(mesh);
}

std::shared_ptr<MeshData> Primitives::Quad() {
    auto mesh = std::make_shared<MeshData>();
    Builder b{*mesh};
    const glm::vec3 n(0, 0, -1);
    const uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    const uint32_t b1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    const uint32_t c = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    const uint32_t d = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, b1, c, d);
    return Finish(mesh);
}

namespace {

// The primitives scene files may name, with their default shapes, in the order error messages
// list them.
struct NamedPrimitive {
    const char* name;
    std::shared_ptr<MeshData> (*make)();
};
// The lambdas are needed because a function pointer does not carry default arguments: Sphere
// itself takes two ints and would not fit `make`.
const NamedPrimitive kNamedPrimitives[] = {
    {"box", [] { return Primitives::Box(); }},
    {"sphere", [] { return Primitives::Sphere(); }},
    {"capsule", [] { return Primitives::Capsule(); }},
    {"cylinder", [] { return Primitives::Cylinder(); }},
    {"cone", [] { return Primitives::Cone(); }},
    {"plane", [] { return Primitives::Plane(); }},
    {"quad", [] { return Primitives::Quad(); }},
};

const NamedPrimitive* FindPrimitive(const std::string& name) {
    for (const NamedPrimitive& p : kNamedPrimitives)
        if (name == p.name) return &p;
    return nullptr;
}

}  // namespace

// Builds a mesh on its first request and keeps it in the cache until the program ends. Callers
// share it, hence the const. Unknown names are not cached.
std::shared_ptr<const MeshData> Primitives::ByName(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const MeshData>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const NamedPrimitive* primitive = FindPrimitive(name);
    if (!primitive) return nullptr;
    std::shared_ptr<const MeshData> mesh = primitive->make();
    cache[name] = mesh;
    return mesh;
}

bool Primitives::IsName(const std::string& name) {
    return FindPrimitive(name) != nullptr;
}

const char* Primitives::NameList() {
    // Static, so the returned pointer stays valid after the call.
    static const std::string list = [] {
        std::string out;
        for (const NamedPrimitive& p : kNamedPrimitives)
            out += (out.empty() ? "" : ", ") + std::string(p.name);
        return out;
    }();
    return list.c_str();
}

}  // namespace engine
