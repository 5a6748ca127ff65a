/*
 * Converts between OBJ text and a mesh with named material slots. Reading goes line by line
 * through Parser, which collects positions, colours, texture coordinates, normals and polygons,
 * and stops at the first fault. Only after the last line does Build triangulate the polygons,
 * merge equal corners into vertices and group the triangles by slot, because how corners merge
 * depends on whether any face in the whole file used normals. Writing goes the other way and
 * relies on the mesh's vertex arrays running in parallel. Errors are returned as text, with an
 * empty string for success.
 */
#include "tools/slice/ObjFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <tuple>

#include <fmt/format.h>

#include "engine/slice/CapTriangulator.h"

namespace slicetool {
namespace {

// Resolved indices are 0 or more, so -1 cannot be mistaken for one.
constexpr int kNone = -1;

// Zero-based indices into the parser's lists. The position is set in every corner that reaches a
// stored polygon, while uv and normal stay kNone when the file leaves them out.
struct Corner {
    int position = kNone;
    int uv = kNone;
    int normal = kNone;
};

// Any ASCII white space separates words, so that a stray carriage return inside a line does
// not end up inside a name (and vanish when the name is written at the end of a line).
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The views point into the given line, so they must be used up before that line is changed or read
// over.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A finite float, or an error naming the word.
std::string ParseFloat(std::string_view word, float& value) {
    std::string_view digits = word;
    // from_chars takes a minus sign but no plus sign, so a leading plus is dropped first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole word has to be used up: 1.5x stops at the x and is refused, as is a number too
    // large for a float.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return fmt::format("'{}' is not a number", word);
    // from_chars also reads inf and nan, which would spoil the normals and the triangulation
    // later.
    if (!std::isfinite(value)) return fmt::format("'{}' is not a finite number", word);
    return "";
}

// A face as read, with the material slot that was current at its line. Triangulation waits for
// Build.
struct Polygon {
    uint32_t slot = 0;
    std::vector<Corner> corners;
};

// Reads one text into one mesh. Its lists and counters are not reset, so each text needs a new
// Parser, and the label and mesh it refers to must outlive it.
class Parser {
public:
    Parser(const std::string& label, ObjMesh& out) : _label(label), _out(out) {}

    std::string Parse(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++_line;
            // The comment is cut off before the line is split, so a line holding nothing but a
            // comment yields no words and is skipped, yet still counts in the line number.
            if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string_view> words = Words(line);
            if (words.empty()) continue;
            if (std::string error = Statement(words); !error.empty())
                return fmt::format("{}:{}: {}", _label, _line, error);
        }
        // This fault concerns the whole file, so the message carries no line number.
        if (_faceCount == 0) return fmt::format("{}: no faces", _label);
        // Must come after the last line: _anyUv and _anyNormal are final only then, and they
        // decide which arrays every vertex fills.
        Build();
        return "";
    }

private:
    std::string Statement(const std::vector<std::string_view>& words) {
        const std::string_view keyword = words[0];
        if (keyword == "v") return Position(words);
        if (keyword == "vt") return Numbers(words, 1, 3, "vt takes 1 to 3 numbers", _uvs);
        if (keyword == "vn") return Numbers(words, 3, 3, "vn takes 3 numbers", _normals);
        if (keyword == "f") return Face(words);
        if (keyword == "usemtl") {
            if (words.size() < 2) return "usemtl needs a name";
            // Only the first word after the keyword is the name. The slot stays current for all
            // faces up to the next usemtl.
            _slot = SlotFor(std::string(words[1]));
        }
        return "";
    }

    // Colours are all or nothing: either every vertex has one or none has, so that _colors can be
    // indexed by position number.
    std::string Position(const std::vector<std::string_view>& words) {
        const size_t count = words.size() - 1;
        if (count != 3 && count != 4 && count != 6) return "v takes x y z, x y z w or x y z r g b";
        std::array<float, 6> values{};
        for (size_t i = 0; i < count; ++i)
            if (std::string error = ParseFloat(words[i + 1], values[i]); !error.empty())
                return "v: " + error;
        _positions.push_back({values[0], values[1], values[2]});
        if (count == 6) {
            // The position is already stored here, so the colours should be exactly one behind.
            // For a first vertex 0 + 1 < 1 is false and the colour is taken. For a third vertex
            // after two plain ones 0 + 1 < 3 holds and the line is refused.
            if (_colors.size() + 1 < _positions.size())
                return "v: a colour here, but earlier vertices have none";
            _colors.push_back({values[3], values[4], values[5], 1.0f});
        } else if (!_colors.empty()) {
            return "v: no colour here, but earlier vertices have one";
        }
        return "";
    }

    template <class Vec>
    std::string Numbers(const std::vector<std::string_view>& words, size_t least, size_t most,
                        const char* shape, std::vector<Vec>& into) {
        const size_t count = words.size() - 1;
        if (count < least || count > most) return shape;
        // Missing numbers stay 0, so vt 0.5 becomes (0.5, 0). Numbers beyond the vector's length
        // are still checked but then dropped.
        std::array<float, 3> values{};
        for (size_t i = 0; i < count; ++i)
            if (std::string error = ParseFloat(words[i + 1], values[i]); !error.empty())
                return std::string(words[0]) + ": " + error;
        Vec v;
        for (int i = 0; i < Vec::length(); ++i) v[i] = values[static_cast<size_t>(i)];
        into.push_back(v);
        return "";
    }

    // A 1-based or negative (relative) index into a list of `size` elements.
    std::string Index(std::string_view word, size_t size, const char* what, const char* whats,
                      int& index) {
        long value = 0;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size())
            return fmt::format("f: '{}' is not a {} index", word, what);
        // With 4 elements read, 4 and -1 both give 3, and -4 gives 0. Both 0 and -5 give -1, which
        // is refused below. The size is the count at this line, so a face cannot refer to elements
        // that follow it.
        const long resolved = value < 0 ? static_cast<long>(size) + value : value - 1;
        if (value == 0 || resolved < 0 || resolved >= static_cast<long>(size))
            return fmt::format("f: {} index {} is out of range ({} {} so far)", what, value, size,
                               size == 1 ? what : whats);
        index = static_cast<int>(resolved);
        return "";
    }

    std::string ParseCorner(std::string_view word, Corner& corner) {
        std::array<std::string_view, 3> parts;
        size_t part = 0, start = 0;
        // The loop runs one step past the end so that the end of the word closes the last part
        // like a slash does. 3//7 gives the parts 3, empty and 7.
        for (size_t i = 0; i <= word.size(); ++i) {
            if (i < word.size() && word[i] != '/') continue;
            if (part == 3) return fmt::format("f: '{}' has more than three parts", word);
            parts[part++] = word.substr(start, i - start);
            start = i + 1;
        }
        // The position is required: an empty first part, as in /2, is no number and fails in
        // Index.
        if (std::string e =
                Index(parts[0], _positions.size(), "vertex", "vertices", corner.position);
            !e.empty())
            return e;
        // An empty part means that the file gives no such index, so the corner keeps kNone.
        if (part > 1 && !parts[1].empty())
            if (std::string e = Index(parts[1], _uvs.size(), "texture coordinate",
                                      "texture coordinates", corner.uv);
                !e.empty())
                return e;
        if (part > 2 && !parts[2].empty())
            if (std::string e =
                    Index(parts[2], _normals.size(), "normal", "normals", corner.normal);
                !e.empty())
                return e;
        return "";
    }

    std::string Face(const std::vector<std::string_view>& words) {
        if (words.size() < 4) return "f needs at least three corners";
        std::vector<Corner> corners(words.size() - 1);
        for (size_t i = 0; i < corners.size(); ++i)
            if (std::string error = ParseCorner(words[i + 1], corners[i]); !error.empty())
                return error;
        Polygon face;
        face.slot = _slot;
        face.corners = std::move(corners);
        // One corner with a texture coordinate or normal is enough to give the whole mesh that
        // array. Build fills in the corners without one.
        for (const Corner& c : face.corners) {
            _anyUv |= c.uv != kNone;
            _anyNormal |= c.normal != kNone;
        }
        _faces.push_back(std::move(face));
        ++_faceCount;
        return "";
    }

    // Finds a name's slot or adds it, so a name used again later returns to its first slot.
    uint32_t SlotFor(const std::string& name) {
        for (size_t i = 0; i < _out.materialNames.size(); ++i)
            if (_out.materialNames[i] == name) return static_cast<uint32_t>(i);
        // A file that draws faces before its first usemtl keeps them in an unnamed slot 0.
        if (_out.materialNames.empty() && _faces.empty()) {
            // Without earlier faces nothing needs the unnamed slot, so the first name takes slot
            // 0. With faces before it, a first usemtl red gives the names "" and red, and returns
            // 1.
            _out.materialNames.push_back(name);
            return 0;
        }
        if (_out.materialNames.empty()) _out.materialNames.push_back("");
        _out.materialNames.push_back(name);
        return static_cast<uint32_t>(_out.materialNames.size() - 1);
    }

    // Adds up a term for each edge (Newell's method), so concave and slightly bent polygons work
    // as well. The unit square (0,0), (1,0), (1,1), (0,1) at z = 0 sums to (0, 0, 2), giving +Z
    // for counter-clockwise corners. A polygon without area has no direction and gets +Z too.
    glm::vec3 FaceNormal(const Polygon& face) const {
        glm::vec3 newell(0.0f);
        for (size_t i = 0; i < face.corners.size(); ++i) {
            const glm::vec3 a = _positions[face.corners[i].position];
            const glm::vec3 b = _positions[face.corners[(i + 1) % face.corners.size()].position];
            newell += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                                (a.x - b.x) * (a.y + b.y));
        }
        const float length = glm::length(newell);
        return length > 0.0f ? newell / length : glm::vec3(0.0f, 0.0f, 1.0f);
    }

    glm::vec3 NormalOf(const Corner& corner, const glm::vec3& faceNormal) const {
        if (corner.normal == kNone) return faceNormal;
        const glm::vec3 n = _normals[corner.normal];
        const float length = glm::length(n);
        // A zero normal cannot be scaled to length 1, and a huge one overflows to an infinite
        // length. Both fall back to the face's normal.
        return length > 0.0f && std::isfinite(length) ? n / length : faceNormal;
    }

    uint32_t VertexFor(const Corner& corner, const glm::vec3& faceNormal) {
        engine::MeshData& mesh = _out.mesh;
        // A corner without a normal takes its face's, so such corners are only shared within
        // one face.
        const int normalKey = corner.normal != kNone ? corner.normal : -2 - _faceIndex;
        auto key = std::make_tuple(corner.position, corner.uv, _anyNormal ? normalKey : kNone);
        // The new vertex number is the current length of positions, so the push below has to
        // follow each successful insertion.
        auto [it, inserted] = _vertexOf.emplace(key, static_cast<uint32_t>(mesh.positions.size()));
        if (!inserted) return it->second;
        mesh.positions.push_back(_positions[corner.position]);
        // Each optional array is filled for every vertex or for none, which keeps it as long as
        // positions.
        if (!_colors.empty()) mesh.colors.push_back(_colors[corner.position]);
        if (_anyUv) mesh.uvs.push_back(corner.uv != kNone ? _uvs[corner.uv] : glm::vec2(0.0f));
        if (_anyNormal) mesh.normals.push_back(NormalOf(corner, faceNormal));
        return it->second;
    }

    // Triangles of a polygon, as corner numbers, wound like the polygon.
    void Triangulate(const Polygon& face, const glm::vec3& normal, std::vector<uint32_t>& out) {
        const size_t n = face.corners.size();
        out.clear();
        if (n > 3) {
            // Project along the dominant axis of the normal, keeping the polygon counter-clockwise.
            int axis = 0;
            for (int k = 1; k < 3; ++k)
                if (std::abs(normal[k]) > std::abs(normal[axis])) axis = k;
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // For a normal along +Z, u is x and v is y. Along -Z the polygon would appear
            // clockwise in those axes, so they are swapped.
            if (normal[axis] < 0.0f) std::swap(u, v);
            _points.clear();
            _edges.clear();
            for (size_t i = 0; i < n; ++i) {
                const glm::vec3 p = _positions[face.corners[i].position];
                _points.push_back({p[u], p[v]});
                // Each corner is joined to the next and the last one back to corner 0, which
                // closes the outline.
                _edges.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>((i + 1) % n)});
            }
            const engine::CapStatus status = _triangulator.Triangulate(_points, _edges, out);
            // A simple polygon of n corners has n - 2 triangles, so a pentagon must give 9
            // indices. Any other result is thrown away for the fan below.
            if (status == engine::CapStatus::Complete && out.size() == 3 * (n - 2)) return;
            out.clear();
        }
        // A fan around corner 0: a quad gives 0 1 2 and 0 2 3. Triangles come straight here, and
        // so do polygons the triangulator could not finish.
        for (size_t i = 1; i + 1 < n; ++i)
            out.insert(out.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
    }

    // Indices are gathered per slot first, because a sub-mesh is one unbroken range while the file
    // may switch back and forth between materials.
    void Build() {
        engine::MeshData& mesh = _out.mesh;
        // A file without usemtl has no names yet, but its faces are in slot 0, which needs a list.
        const size_t slots = std::max<size_t>(_out.materialNames.size(), 1);
        std::vector<std::vector<uint32_t>> bySlot(slots);
        std::vector<uint32_t> triangles;
        for (size_t f = 0; f < _faces.size(); ++f) {
            const Polygon& face = _faces[f];
            // VertexFor reads this for its key, so it has to be set before the face's corners are
            // looked up.
            _faceIndex = static_cast<int>(f);
            const glm::vec3 normal = FaceNormal(face);
            Triangulate(face, normal, triangles);
            for (uint32_t corner : triangles)
                bySlot[face.slot].push_back(VertexFor(face.corners[corner], normal));
        }
        for (size_t slot = 0; slot < slots; ++slot) {
            // A material no face uses gets no sub-mesh, but its name stays so that later slot
            // numbers remain right.
            if (bySlot[slot].empty()) continue;
            mesh.subMeshes.push_back({static_cast<uint32_t>(mesh.indices.size()),
                                      static_cast<uint32_t>(bySlot[slot].size()),
                                      static_cast<uint32_t>(slot)});
            mesh.indices.insert(mesh.indices.end(), bySlot[slot].begin(), bySlot[slot].end());
        }
        if (_out.materialNames.empty()) _out.materialNames.push_back("");
    }

    const std::string& _label;
    ObjMesh& _out;
    int _line = 0;
    size_t _faceCount = 0;
    uint32_t _slot = 0;
    bool _anyUv = false;
    bool _anyNormal = false;
    int _faceIndex = 0;
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec4> _colors;
    std::vector<glm::vec2> _uvs;
    std::vector<glm::vec3> _normals;
    std::vector<Polygon> _faces;
    // From position, uv and normal key to the vertex number in the mesh.
    std::map<std::tuple<int, int, int>, uint32_t> _vertexOf;
    engine::CapTriangulator _triangulator;
    // Working storage for Triangulate, kept between faces so that it need not be allocated anew
    // for each polygon.
    std::vector<glm::dvec2> _points;
    std::vector<engine::CapEdge> _edges;
};

}  // namespace

// The result is emptied first, so nothing of an earlier mesh remains. After a fault it may hold
// material names but no geometry.
std::string ParseObj(const std::string& text, const std::string& label, ObjMesh& out) {
    out = ObjMesh{};
    return Parser(label, out).Parse(text);
}

std::string ReadObj(const std::string& path, ObjMesh& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fmt::format("{}: cannot be opened", path);
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return fmt::format("{}: cannot be read", path);
    return ParseObj(text.str(), path, out);
}

std::string WriteObj(const std::string& path, const ObjMesh& obj, const std::string& comment) {
    const engine::MeshData& mesh = obj.mesh;
    std::string text = "# " + comment + "\n";
    const bool colors = !mesh.colors.empty();
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        const glm::vec3 p = mesh.positions[v];
        if (colors) {
            // Only red, green and blue are written. The reader sets alpha to 1.
            const glm::vec4 c = mesh.colors[v];
            text += fmt::format("v {} {} {} {} {} {}\n", p.x, p.y, p.z, c.r, c.g, c.b);
        } else {
            text += fmt::format("v {} {} {}\n", p.x, p.y, p.z);
        }
    }
    for (const glm::vec2& t : mesh.uvs) text += fmt::format("vt {} {}\n", t.x, t.y);
    for (const glm::vec3& n : mesh.normals) text += fmt::format("vn {} {} {}\n", n.x, n.y, n.z);
    const bool uvs = !mesh.uvs.empty(), normals = !mesh.normals.empty();
    // The vertex arrays run in parallel, so one number serves for all parts of a corner. OBJ
    // counts from 1: index 0 becomes 1/1/1, or 1//1 without texture coordinates.
    auto corner = [&](uint32_t index) {
        const uint32_t i = index + 1;
        if (uvs && normals) return fmt::format("{}/{}/{}", i, i, i);
        if (uvs) return fmt::format("{}/{}", i, i);
        if (normals) return fmt::format("{}//{}", i, i);
        return fmt::format("{}", i);
    };
    std::vector<engine::SubMesh> subMeshes = mesh.subMeshes;
    // A mesh without sub-meshes is written as a single one over all its indices, in slot 0.
    if (subMeshes.empty()) subMeshes.push_back({0, static_cast<uint32_t>(mesh.indices.size()), 0});
    for (const engine::SubMesh& sub : subMeshes) {
        if (sub.materialIndex < obj.materialNames.size() &&
            !obj.materialNames[sub.materialIndex].empty())
            text += "usemtl " + obj.materialNames[sub.materialIndex] + "\n";
        // Only whole triangles are written: with 7 indices i takes 0 and 3, and the seventh index
        // is left out.
        for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3)
            text += fmt::format("f {} {} {}\n", corner(mesh.indices[i]),
                                corner(mesh.indices[i + 1]), corner(mesh.indices[i + 2]));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return fmt::format("cannot write {}", path);
    out << text;
    // Flushing brings write errors, such as a full disk, to light before the stream is checked.
    out.flush();
    if (!out) return fmt::format("cannot write {}", path);
    return "";
}

}  // namespace slicetool
