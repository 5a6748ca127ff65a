/*
 * Builds closed triangle meshes from formulas or small point tables, as input whose volume and
 * closedness a test can work out beforehand. The shape builders append vertices through AddVertex,
 * which keeps the position, normal, UV and colour arrays the same length, and then append index
 * triples wound counter-clockwise from outside. Where a seam or a sharp edge needs several
 * vertices at one place, the code computes their positions from identical expressions or copies
 * them, so that matching by position closes the surface. Unwelded, Combined and Translated take
 * finished meshes and return changed copies.
 */
#include "tests/slice/SliceTestMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace slicetest {

namespace {

constexpr float kPi = 3.14159265358979f;

// Colour comes from the position, so callers can't let the two disagree. The returned index is
// that of the vertex just added; vertices added in one run therefore have consecutive indices,
// which the grid and fan code relies on.
uint32_t AddVertex(engine::MeshData& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    mesh.colors.push_back(SliceTestColor(position));
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

void AddTriangle(engine::MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Grid of (columns + 1) x (rows + 1) vertices; quad (i, j) is wound counter-clockwise when the
// grid's column direction crossed with its row direction faces outward.
void AddGridQuads(engine::MeshData& mesh, uint32_t first, int columns, int rows) {
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // Vertices must lie row by row from `first`, with the column index running fastest.
            // With columns = 2 and first = 0, quad (1, 1) gets a = 4, b = 5, c = 7, d = 8. Both
            // triangles share the diagonal a-d.
            uint32_t a = first + j * (columns + 1) + i;
            uint32_t b = a + 1;
            uint32_t c = a + columns + 1;
            uint32_t d = c + 1;
            AddTriangle(mesh, a, b, d);
            AddTriangle(mesh, a, d, c);
        }
    }
}

}  // namespace

// Nothing is clamped: channels stay within 0..1 only while |x| and |z| are at most 2 and |y| at
// most 4. The point (1, 0, 0) gives (0.75, 0.5, 0.5, 1).
glm::vec4 SliceTestColor(glm::vec3 p) {
    return glm::vec4(0.5f + 0.25f * p.x, 0.5f + 0.125f * p.y, 0.5f - 0.25f * p.z, 1.0f);
}

// The sign factors make the u direction crossed with the v direction equal the outward normal, so
// no face is mirrored. On +x, u is y; on -x, u is -y; v is z on both. The 0.5 threshold picks the
// one non-zero component of an axis-aligned unit normal. UVs are in the mesh's own length units.
glm::vec2 BoxFaceUv(glm::vec3 p, glm::vec3 n) {
    if (std::abs(n.x) > 0.5f) return glm::vec2(n.x * p.y, p.z);
    if (std::abs(n.y) > 0.5f) return glm::vec2(-n.y * p.x, p.z);
    return glm::vec2(p.x, n.z * p.y);
}

// Gives 12 * subdivisions^2 triangles. `subdivisions` must be at least 1, as the grid steps divide
// by it.
engine::MeshData MakeBox(glm::vec3 size, int subdivisions) {
    engine::MeshData mesh;
    glm::vec3 half = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            // Two in-face directions whose cross product is the outward normal.
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            // Swapping the two directions reverses their cross product, so AddGridQuads winds the
            // negative faces outward too. For axis 0, y cross z is +x and z cross y is -x.
            if (sign < 0.0f) std::swap(u, v);
            uint32_t first = static_cast<uint32_t>(mesh.positions.size());
            for (int j = 0; j <= subdivisions; ++j) {
                for (int i = 0; i <= subdivisions; ++i) {
                    // The float factor comes first, so the division isn't an integer one; with 2
                    // subdivisions s takes -1, 0 and 1. Neighbouring faces use the same steps
                    // along their common edge, so its points match exactly.
                    float s = -1.0f + 2.0f * i / subdivisions;
                    float t = -1.0f + 2.0f * j / subdivisions;
                    glm::vec3 p = (normal + u * s + v * t) * half;
                    AddVertex(mesh, p, normal, BoxFaceUv(p, normal));
                }
            }
            AddGridQuads(mesh, first, subdivisions, subdivisions);
        }
    }
    return mesh;
}

engine::MeshData MakeIcosphere(float radius, int subdivisions) {
    // The golden ratio: the points (0, ±1, ±t) and their rotations are the corners of a regular
    // icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                     {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                     {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (glm::vec3& p : points) p = glm::normalize(p);
    std::vector<glm::uvec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < subdivisions; ++level) {
        // The map lives for one level and is keyed by the edge's two indices, smaller first. The
        // two faces on an edge walk it in opposite directions, yet both get the same new vertex,
        // which keeps the sphere welded.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto midpoint = [&](uint32_t a, uint32_t b) {
            auto key = std::minmax(a, b);
            // The size before the push is the index the new point will get. If the edge is already
            // in the map, emplace changes nothing and the stored index is returned.
            auto [it, inserted] = midpoints.emplace(key, static_cast<uint32_t>(points.size()));
            if (inserted) points.push_back(glm::normalize(points[a] + points[b]));
            return it->second;
        };
        std::vector<glm::uvec3> next;
        next.reserve(faces.size() * 4);
        for (const glm::uvec3& f : faces) {
            uint32_t ab = midpoint(f.x, f.y);
            uint32_t bc = midpoint(f.y, f.z);
            uint32_t ca = midpoint(f.z, f.x);
            // Three corner triangles and the middle one, each wound like the parent. Three levels
            // turn 20 faces into 1280 and 12 points into 642.
            next.insert(next.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces.swap(next);
    }
    engine::MeshData mesh;
    for (const glm::vec3& p : points) {
        // Points have unit length here, so they serve as normals and z is the cosine of the polar
        // angle. Each vertex has a single UV, so u jumps inside triangles that cross the
        // half-plane y = 0, x < 0.
        glm::vec2 uv(std::atan2(p.y, p.x) / (2.0f * kPi) + 0.5f, std::acos(p.z) / kPi);
        AddVertex(mesh, p * radius, p, uv);
    }
    for (const glm::uvec3& f : faces) AddTriangle(mesh, f.x, f.y, f.z);
    return mesh;
}

engine::MeshData MakeUvSphere(float radius, int segments, int rings) {
    engine::MeshData mesh;
    for (int j = 0; j <= rings; ++j) {
        float polar = kPi * (1.0f - static_cast<float>(j) / rings);  // from the south pole up
        for (int i = 0; i <= segments; ++i) {
            float azimuth = 2.0f * kPi * i / segments;
            glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                        std::cos(polar));
            // The float sine of kPi isn't exactly zero, so the computed pole vertices would differ
            // slightly around the row. The fixed normal puts them all at one point.
            if (j == 0 || j == rings) n = glm::vec3(0.0f, 0.0f, j == 0 ? -1.0f : 1.0f);
            if (i == segments) {  // close the seam exactly
                // The row holds `segments` vertices at this moment, so this index is its first
                // one. Copying avoids the rounding difference between the sine and cosine of 0 and
                // of 2 pi.
                n = mesh.normals[mesh.normals.size() - segments];
            }
            AddVertex(mesh, n * radius, n,
                      glm::vec2(static_cast<float>(i) / segments, static_cast<float>(j) / rings));
        }
    }
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            uint32_t a = j * (segments + 1) + i;
            uint32_t b = a + 1;
            uint32_t c = a + segments + 1;
            uint32_t d = c + 1;
            // At a pole one side of each quad shrinks to a point: a and b coincide in the bottom
            // row, c and d in the top row. The triangle that would have no area is left out; 4
            // segments and 3 rings give 4 + 8 + 4 = 16 triangles.
            if (j != 0) AddTriangle(mesh, a, b, d);
            if (j != rings - 1) AddTriangle(mesh, a, d, c);
        }
    }
    return mesh;
}

engine::MeshData MakeTorus(float majorRadius, float minorRadius, int majorSegments,
                           int minorSegments) {
    engine::MeshData mesh;
    for (int j = 0; j <= minorSegments; ++j) {
        // The remainder sends the last row back to angle 0, so its positions equal the first row's
        // exactly, while the UV below uses the plain j and reaches 1. The major angle works the
        // same way.
        float phi = 2.0f * kPi * (j % minorSegments) / minorSegments;
        for (int i = 0; i <= majorSegments; ++i) {
            float theta = 2.0f * kPi * (i % majorSegments) / majorSegments;
            glm::vec3 ring(std::cos(theta), std::sin(theta), 0.0f);
            glm::vec3 normal = ring * std::cos(phi) + glm::vec3(0, 0, std::sin(phi));
            glm::vec3 p = ring * majorRadius + normal * minorRadius;
            AddVertex(mesh, p, normal,
                      glm::vec2(static_cast<float>(i) / majorSegments,
                                static_cast<float>(j) / minorSegments));
        }
    }
    AddGridQuads(mesh, 0, majorSegments, minorSegments);
    return mesh;
}

engine::MeshData MakeCylinder(float radius, float height, int segments, int heightSegments) {
    engine::MeshData mesh;
    // Side wall and caps both take their directions from here, so the seam and the cap rims
    // coincide exactly with the wall's vertices.
    auto rim = [&](int i) {
        float a = 2.0f * kPi * (i % segments) / segments;
        return glm::vec3(std::cos(a), std::sin(a), 0.0f);
    };
    for (int j = 0; j <= heightSegments; ++j) {
        float z = height * (static_cast<float>(j) / heightSegments - 0.5f);
        for (int i = 0; i <= segments; ++i) {
            glm::vec3 n = rim(i);
            AddVertex(mesh, n * radius + glm::vec3(0, 0, z), n,
                      glm::vec2(static_cast<float>(i) / segments, z));
        }
    }
    AddGridQuads(mesh, 0, segments, heightSegments);
    for (float sign : {-1.0f, 1.0f}) {
        glm::vec3 normal(0, 0, sign);
        glm::vec3 centre(0, 0, sign * height * 0.5f);
        uint32_t middle = AddVertex(mesh, centre, normal, glm::vec2(0.0f));
        uint32_t first = static_cast<uint32_t>(mesh.positions.size());
        for (int i = 0; i < segments; ++i) {
            glm::vec3 p = centre + rim(i) * radius;
            AddVertex(mesh, p, normal, glm::vec2(p.x, p.y));
        }
        for (int i = 0; i < segments; ++i) {
            uint32_t a = first + i;
            // The fan wraps round to its first rim vertex. Cap UVs are planar, so no second copy
            // is needed at the seam.
            uint32_t b = first + (i + 1) % segments;
            if (sign > 0) {
                AddTriangle(mesh, middle, a, b);
            } else {
                AddTriangle(mesh, middle, b, a);
            }
        }
    }
    return mesh;
}

engine::MeshData Extrude(const std::vector<std::vector<glm::vec2>>& outlines,
                         const std::vector<glm::ivec3>& faceTriangles, float depth) {
    engine::MeshData mesh;
    const float top = depth * 0.5f;
    for (const std::vector<glm::vec2>& outline : outlines) {
        for (size_t k = 0; k < outline.size(); ++k) {
            glm::vec2 a = outline[k];
            glm::vec2 b = outline[(k + 1) % outline.size()];
            glm::vec2 d = glm::normalize(b - a);
            // The edge direction turned clockwise points to the right of travel: away from a
            // counter-clockwise outline, and into the opening of a clockwise hole. The edge (-1,
            // -1) to (1, -1) gives (0, -1). Consecutive points must differ, or normalising the
            // edge divides by zero.
            glm::vec3 normal(d.y, -d.x, 0.0f);
            float length = glm::length(b - a);
            uint32_t a0 = AddVertex(mesh, glm::vec3(a, -top), normal, glm::vec2(0, -top));
            uint32_t b0 = AddVertex(mesh, glm::vec3(b, -top), normal, glm::vec2(length, -top));
            uint32_t b1 = AddVertex(mesh, glm::vec3(b, top), normal, glm::vec2(length, top));
            uint32_t a1 = AddVertex(mesh, glm::vec3(a, top), normal, glm::vec2(0, top));
            AddTriangle(mesh, a0, b0, b1);
            AddTriangle(mesh, a0, b1, a1);
        }
    }
    for (float sign : {1.0f, -1.0f}) {
        // Each cap holds the points of all outlines in one run, so a face triangle's index counts
        // on from one outline to the next.
        uint32_t first = static_cast<uint32_t>(mesh.positions.size());
        for (const std::vector<glm::vec2>& outline : outlines) {
            for (glm::vec2 p : outline) AddVertex(mesh, glm::vec3(p, sign * top), {0, 0, sign}, p);
        }
        for (glm::ivec3 t : faceTriangles) {
            if (sign > 0) {
                AddTriangle(mesh, first + t.x, first + t.y, first + t.z);
            } else {
                // Exchanging two corners turns the triangle over to face -z.
                AddTriangle(mesh, first + t.x, first + t.z, first + t.y);
            }
        }
    }
    return mesh;
}

engine::MeshData MakeLPrism(float size, float depth) {
    float s = size;
    std::vector<glm::vec2> outline = {{-s, -s}, {s, -s}, {s, 0}, {0, 0}, {0, s}, {-s, s}};
    // A fan from (-s, -s) works because every point of the L can be seen from that corner. From
    // (s, -s) the line to (0, s) would cross the cut-out quadrant. The volume is 3 * size^2 *
    // depth.
    return Extrude({outline}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}, depth);
}

engine::MeshData MakeBlockWithHole(float o, float i, float depth) {
    std::vector<glm::vec2> outer = {{-o, -o}, {o, -o}, {o, o}, {-o, o}};
    // `i` must be smaller than `o`, both positive, for the ring between the squares to exist.
    std::vector<glm::vec2> hole = {{-i, -i}, {-i, i}, {i, i}, {i, -i}};  // clockwise
    // Points 4..7 are the hole's corners (-i,-i), (-i,i), (i,i), (i,-i).
    return Extrude(
        {outer, hole},
        {{0, 1, 7}, {0, 7, 4}, {1, 2, 6}, {1, 6, 7}, {2, 3, 5}, {2, 5, 6}, {3, 0, 4}, {3, 4, 5}},
        depth);
}

engine::MeshData Unwelded(const engine::MeshData& mesh) {
    engine::MeshData soup;
    for (uint32_t index : mesh.indices) {
        soup.positions.push_back(mesh.positions[index]);
        if (!mesh.normals.empty()) soup.normals.push_back(mesh.normals[index]);
        if (!mesh.uvs.empty()) soup.uvs.push_back(mesh.uvs[index]);
        if (!mesh.colors.empty()) soup.colors.push_back(mesh.colors[index]);
        // The size before the push is the new vertex's index, giving 0, 1, 2 and so on. Order and
        // number of indices stay as they were, so the sub-meshes are copied unchanged.
        soup.indices.push_back(static_cast<uint32_t>(soup.indices.size()));
    }
    soup.subMeshes = mesh.subMeshes;
    return soup;
}

engine::MeshData Combined(const engine::MeshData& a, const engine::MeshData& b) {
    engine::MeshData mesh = a;
    mesh.subMeshes.clear();
    // With 4 vertices in `a`, index 0 of `b` becomes 4. Both meshes must carry the same
    // attributes, or the arrays fall out of step with the positions. Touching surfaces aren't
    // welded.
    uint32_t offset = static_cast<uint32_t>(a.positions.size());
    mesh.positions.insert(mesh.positions.end(), b.positions.begin(), b.positions.end());
    mesh.normals.insert(mesh.normals.end(), b.normals.begin(), b.normals.end());
    mesh.uvs.insert(mesh.uvs.end(), b.uvs.begin(), b.uvs.end());
    mesh.colors.insert(mesh.colors.end(), b.colors.begin(), b.colors.end());
    for (uint32_t index : b.indices) mesh.indices.push_back(index + offset);
    return mesh;
}

engine::MeshData Translated(engine::MeshData mesh, glm::vec3 offset) {
    for (glm::vec3& p : mesh.positions) p += offset;
    // Colours depend on the position, so they're worked out again after the move. Normals and UVs
    // are unaffected.
    for (size_t v = 0; v < mesh.colors.size(); ++v)
        mesh.colors[v] = SliceTestColor(mesh.positions[v]);
    return mesh;
}

}  // namespace slicetest
