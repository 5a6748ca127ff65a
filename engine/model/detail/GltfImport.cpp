/*
 * Turns a parsed glTF document into a ModelAsset, mirroring X as it copies. ImportGltf parses the
 * file and hands the result to an Importer, whose Run reads meshes, then the node tree, then
 * animations; each stage relies on indices the earlier ones set up. Accessor data passes through
 * Elements, which checks its range, before ReadFloats or ReadIndices copies it out. Animation
 * samplers become a Track, which BakeCurve resamples into keys a clip curve can hold. The first
 * problem writes one message and ends the import, leaving the output partly filled.
 */
#include "engine/model/detail/GltfImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include <fmt/core.h>
#include <tiny_gltf.h>

#include "engine/model/detail/EulerTrack.h"

namespace engine::model_detail {
namespace {

// A rotation key every this many degrees of turn at most, so the clip's Euler curve follows
// the file's spherical interpolation closely.
constexpr float kMaxDegreesPerSample = 10.0f;
// Samples per second for cubic-spline tracks, which the clip curves cannot express.
constexpr float kSplineSampleRate = 60.0f;
constexpr int kTriangles = 4;

glm::vec3 MirrorX(const glm::vec3& v) {
    return {-v.x, v.y, v.z};
}

// Mirroring X keeps turns about X and reverses those about Y and Z: a quarter turn about Y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), a quarter turn the other way.
glm::quat MirrorX(const glm::quat& q) {
    return glm::quat(q.w, q.x, -q.y, -q.z);
}

// Clamps first, so a factor outside 0 to 1 cannot leave the displayable range. Linear 0.5 takes
// the power branch and gives about 0.735; 0.001 takes the straight one and gives 0.01292.
float LinearToSrgb(double c) {
    const double v = std::clamp(c, 0.0, 1.0);
    return static_cast<float>(v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055);
}

// Good for one Run into an empty asset: node mesh indices are copied from the file unshifted, so
// meshes already present in the output would make them point at the wrong entries.
class Importer {
public:
    Importer(const tinygltf::Model& gltf, ModelAsset& out, std::string& error)
        : _gltf(gltf), _out(out), _error(error) {}

    bool Run() {
        // Meshes come first because AddNode checks mesh indices against the meshes already read,
        // and names need the whole list to spot duplicates. Animations come last because they look
        // nodes up in _nodeFor, which ReadScene fills.
        for (size_t i = 0; i < _gltf.meshes.size(); ++i)
            if (!ReadMesh(static_cast<int>(i))) return false;
        NameMeshes();
        if (!ReadScene()) return false;
        for (size_t i = 0; i < _gltf.animations.size(); ++i)
            if (!ReadAnimation(_gltf.animations[i], i)) return false;
        return true;
    }

private:
    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const std::string& message) {
        _error = message;
        return false;
    }

    // The bytes of `count` elements of an accessor, checked against its buffer.
    bool Elements(int index, const char* what, const uint8_t*& data, size_t& stride,
                  const tinygltf::Accessor*& accessor) {
        // On success data points into the glTF model's own buffer, so it is valid only while that
        // model lives and is unchanged.
        if (index < 0 || static_cast<size_t>(index) >= _gltf.accessors.size())
            return Fail(fmt::format("{}: accessor {} does not exist", what, index));
        const tinygltf::Accessor& a = _gltf.accessors[static_cast<size_t>(index)];
        accessor = &a;
        if (a.sparse.isSparse) return Fail(fmt::format("{}: sparse accessors are not read", what));
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= _gltf.bufferViews.size())
            return Fail(fmt::format("{}: accessor {} has no buffer view", what, index));
        const tinygltf::BufferView& view = _gltf.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= _gltf.buffers.size())
            return Fail(fmt::format("{}: buffer view {} has no buffer", what, a.bufferView));
        const std::vector<unsigned char>& buffer =
            _gltf.buffers[static_cast<size_t>(view.buffer)].data;
        // The stride is the distance between element starts and may exceed the element size when
        // attributes are interleaved in one view.
        const int byteStride = a.ByteStride(view);
        const int elementSize =
            tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
            tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (byteStride <= 0 || elementSize <= 0)
            return Fail(fmt::format("{}: accessor {} has an unknown layout", what, index));
        stride = static_cast<size_t>(byteStride);
        const size_t begin = view.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride: three 12-byte elements at
        // stride 16 end 2 * 16 + 12 = 44 bytes after begin. An empty accessor is handled apart
        // because count - 1 would wrap around.
        const size_t end = a.count == 0
                               ? begin
                               : begin + (a.count - 1) * stride + static_cast<size_t>(elementSize);
        if (end > view.byteOffset + view.byteLength || end > buffer.size())
            return Fail(fmt::format("{}: accessor {} runs past its buffer", what, index));
        data = buffer.data() + begin;
        return true;
    }

    // Unpacks the elements into a tightly packed array, components floats each, so later code can
    // index it without knowing the stride. The accessor's type must match exactly; nothing is
    // converted.
    bool ReadFloats(int index, int components, const char* what, std::vector<float>& values) {
        const uint8_t* data;
        size_t stride;
        const tinygltf::Accessor* a;
        if (!Elements(index, what, data, stride, a)) return false;
        if (a->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type)) != components)
            return Fail(fmt::format("{}: {} floats per element expected", what, components));
        values.resize(a->count * static_cast<size_t>(components));
        // Copied with memcpy because the bytes at a given offset need not be aligned for a float.
        for (size_t i = 0; i < a->count; ++i)
            std::memcpy(&values[i * static_cast<size_t>(components)], data + i * stride,
                        sizeof(float) * static_cast<size_t>(components));
        // Later checks depend on this: a NaN key time, for one, would pass the test for increasing
        // times, since comparisons with NaN are false.
        for (float v : values)
            if (!std::isfinite(v)) return Fail(fmt::format("{}: a value is not finite", what));
        return true;
    }

    // Widens 8-, 16- and 32-bit indices to 32 bits.
    bool ReadIndices(int index, size_t vertexCount, std::vector<uint32_t>& out) {
        const uint8_t* data;
        size_t stride;
        const tinygltf::Accessor* a;
        if (!Elements(index, "indices", data, stride, a)) return false;
        if (a->type != TINYGLTF_TYPE_SCALAR) return Fail("indices: scalars expected");
        out.resize(a->count);
        for (size_t i = 0; i < a->count; ++i) {
            const uint8_t* at = data + i * stride;
            switch (a->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    out[i] = *at;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    std::memcpy(&v, at, sizeof v);
                    out[i] = v;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    std::memcpy(&out[i], at, sizeof(uint32_t));
                    break;
                default:
                    return Fail("indices: unsigned integers expected");
            }
            // SmoothNormals uses these values as array positions without looking again, so the
            // bound must hold for each one. With 4 vertices, 0 to 3 pass.
            if (out[i] >= vertexCount) return Fail("indices: an index past the vertices");
        }
        return true;
    }

    Material ReadMaterial(int index) {
        Material m;
        m.lit = true;
        m.flatShading = true;
        // A primitive without a material has index -1 and gets the lit, flat-shaded default.
        if (index < 0 || static_cast<size_t>(index) >= _gltf.materials.size()) return m;
        const tinygltf::Material& g = _gltf.materials[static_cast<size_t>(index)];
        const auto& f = g.pbrMetallicRoughness.baseColorFactor;
        // Alpha is clamped but not converted, as it is a coverage and not a colour.
        if (f.size() == 4)
            m.color = Color(LinearToSrgb(f[0]), LinearToSrgb(f[1]), LinearToSrgb(f[2]),
                            static_cast<float>(std::clamp(f[3], 0.0, 1.0)));
        // BLEND counts even when the factor's alpha is 1.
        m.transparent = m.color.a < 1.0f || g.alphaMode == "BLEND";
        return m;
    }

    // Adds exactly one entry to the output on success, even when no primitive was kept, so mesh i
    // of the file stays mesh i of the asset and node references need no translation.
    bool ReadMesh(int meshIndex) {
        const tinygltf::Mesh& g = _gltf.meshes[static_cast<size_t>(meshIndex)];
        auto data = std::make_shared<MeshData>();
        ModelMesh mesh;
        mesh.name = g.name;
        // Primitives sharing a material share a slot: materials 5, 2, 5 get slots 0, 1, 0 and only
        // two Material entries. A missing material, -1, is a key like the others.
        std::map<int, uint32_t> slots;  // glTF material -> slot
        for (const tinygltf::Primitive& p : g.primitives) {
            if (p.mode != kTriangles && p.mode != -1) continue;  // lines and points are not drawn
            const std::string what = fmt::format("mesh {} (\"{}\")", meshIndex, g.name);
            auto position = p.attributes.find("POSITION");
            if (position == p.attributes.end())
                return Fail(what + ": a primitive without positions");
            std::vector<float> positions, normals;
            if (!ReadFloats(position->second, 3, "positions", positions)) return false;
            const size_t count = positions.size() / 3;
            if (auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
                if (!ReadFloats(n->second, 3, "normals", normals)) return false;
                if (normals.size() != positions.size())
                    return Fail(what + ": fewer normals than positions");
            }
            std::vector<uint32_t> indices;
            if (p.indices >= 0) {
                if (!ReadIndices(p.indices, count, indices)) return false;
            } else {
                // Without indices the vertices form triangles in the order they are stored, so 0,
                // 1, 2 and so on says the same thing.
                indices.resize(count);
                for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint32_t>(i);
            }
            // AppendPrimitive copies whole triples but records the full index count, so a
            // remainder would make the sub-mesh claim indices that were never written.
            if (indices.size() % 3 != 0)
                return Fail(what + ": a triangle list that does not divide by 3");
            AppendPrimitive(*data, positions, normals, indices);
            // The size is taken before the insertion, so a new material gets the next free slot
            // and a known one keeps its own.
            auto [slot, added] = slots.emplace(p.material, static_cast<uint32_t>(slots.size()));
            if (added) mesh.materials.push_back(ReadMaterial(p.material));
            // AppendPrimitive has just pushed this sub-mesh without a material slot, so the call
            // must come before this.
            SubMesh& sub = data->subMeshes.back();
            sub.materialIndex = slot->second;
        }
        mesh.data = std::move(data);
        _out.meshes.push_back(std::move(mesh));
        return true;
    }

    // Appends one primitive in the engine's axes: x mirrored, winding reversed.
    static void AppendPrimitive(MeshData& data, const std::vector<float>& positions,
                                std::vector<float> normals, const std::vector<uint32_t>& indices) {
        const size_t count = positions.size() / 3;
        auto vec = [](const std::vector<float>& v, size_t i) {
            return glm::vec3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]);
        };
        // Done before anything is mirrored or reversed, since the cross product points outwards
        // only with the file's own winding and axes.
        if (normals.empty()) normals = SmoothNormals(positions, indices);
        // All primitives of a mesh share one vertex array, so each one's indices move up by the
        // vertices already there: after a primitive with 24 vertices, index 0 becomes 24.
        const auto base = static_cast<uint32_t>(data.positions.size());
        for (size_t i = 0; i < count; ++i) {
            data.positions.push_back(MirrorX(vec(positions, i)));
            glm::vec3 n = vec(normals, i);
            const float length = glm::length(n);
            // A vertex that no triangle uses, or whose faces cancel out, has a zero normal; it
            // gets straight up, as dividing by zero would give NaN.
            data.normals.push_back(MirrorX(length > 0 ? n / length : glm::vec3(0, 1, 0)));
        }
        SubMesh sub;
        sub.firstIndex = static_cast<uint32_t>(data.indices.size());
        sub.indexCount = static_cast<uint32_t>(indices.size());
        // Swapping the last two corners turns (0, 1, 2) into (0, 2, 1), which undoes the flip that
        // mirroring X gives each face.
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            data.indices.push_back(base + indices[t]);
            data.indices.push_back(base + indices[t + 2]);
            data.indices.push_back(base + indices[t + 1]);
        }
        data.subMeshes.push_back(sub);
    }

    // Normals for a primitive that has none, in the file's own (right-handed, CCW) terms.
    static std::vector<float> SmoothNormals(const std::vector<float>& positions,
                                            const std::vector<uint32_t>& indices) {
        std::vector<glm::vec3> sums(positions.size() / 3, glm::vec3(0.0f));
        auto at = [&](uint32_t i) {
            return glm::vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        };
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            // The cross product is as long as twice the triangle's area, so large faces pull a
            // shared vertex's normal more than small ones, and a collapsed triangle adds nothing.
            const glm::vec3 n = glm::cross(at(indices[t + 1]) - at(indices[t]),
                                           at(indices[t + 2]) - at(indices[t]));
            for (size_t k = 0; k < 3; ++k) sums[indices[t + k]] += n;
        }
        // The sums are left unnormalised; AppendPrimitive normalises file normals and these alike.
        std::vector<float> out;
        out.reserve(positions.size());
        for (const glm::vec3& s : sums) out.insert(out.end(), {s.x, s.y, s.z});
        return out;
    }

    // Keys for "file#key": the mesh's name when it has one no other mesh shares.
    void NameMeshes() {
        // Meshes named "Box", "Box", "" and "Lid" get the keys "0", "1", "2" and "Lid".
        std::map<std::string, int> uses;
        for (const auto& m : _out.meshes) ++uses[m.name];
        for (size_t i = 0; i < _out.meshes.size(); ++i) {
            ModelMesh& m = _out.meshes[i];
            m.key = !m.name.empty() && uses[m.name] == 1 ? m.name : std::to_string(i);
        }
    }

    bool ReadScene() {
        std::vector<int> roots;
        // With no default scene named, the first one is used; an index past the scenes ends up in
        // the branch for files without any.
        const int scene = _gltf.defaultScene >= 0 ? _gltf.defaultScene : 0;
        if (static_cast<size_t>(scene) < _gltf.scenes.size()) {
            roots = _gltf.scenes[static_cast<size_t>(scene)].nodes;
        } else {
            // No scene: every node that is nobody's child.
            std::vector<bool> isChild(_gltf.nodes.size(), false);
            // A child index out of range is passed over here, as AddNode reports it when it
            // reaches the parent.
            for (const auto& n : _gltf.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<size_t>(c) < isChild.size())
                        isChild[static_cast<size_t>(c)] = true;
            for (size_t i = 0; i < isChild.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        // Must be sized before the first AddNode, which uses the entries both to look up and to
        // mark nodes.
        _nodeFor.assign(_gltf.nodes.size(), -1);
        for (int r : roots) {
            int added;
            if (!AddNode(r, -1, "", added)) return false;
            _out.roots.push_back(added);
        }
        return true;
    }

    // Adds a node and then its subtree, depth first, so a parent's index is always lower than its
    // children's. The new node's index comes back in added.
    bool AddNode(int gltfIndex, int parent, const std::string& parentPath, int& added) {
        if (gltfIndex < 0 || static_cast<size_t>(gltfIndex) >= _gltf.nodes.size())
            return Fail(fmt::format("node {} does not exist", gltfIndex));
        // The node is marked before its children are visited, so this stops a cycle from recursing
        // forever as well as refusing a node with two parents.
        if (_nodeFor[static_cast<size_t>(gltfIndex)] >= 0)
            return Fail(fmt::format("node {} appears twice in the hierarchy", gltfIndex));
        const tinygltf::Node& g = _gltf.nodes[static_cast<size_t>(gltfIndex)];
        ModelNode node;
        node.name = g.name.empty() ? fmt::format("Node{}", gltfIndex) : g.name;
        node.path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        node.parent = parent;
        if (g.mesh >= 0) {
            if (static_cast<size_t>(g.mesh) >= _out.meshes.size())
                return Fail(fmt::format("node \"{}\": mesh {} does not exist", node.name, g.mesh));
            node.mesh = g.mesh;
        }
        if (!ReadPose(g, node)) return false;
        added = static_cast<int>(_out.nodes.size());
        _nodeFor[static_cast<size_t>(gltfIndex)] = added;
        // Copied rather than moved, because the recursion below still reads node.path.
        _out.nodes.push_back(node);
        for (int c : g.children) {
            int child;
            if (!AddNode(c, added, node.path, child)) return false;
            // Looked up again by index each time: the recursive call grows _out.nodes, which may
            // move its elements, so a reference kept across it could dangle.
            _out.nodes[static_cast<size_t>(added)].children.push_back(child);
        }
        return true;
    }

    bool ReadPose(const tinygltf::Node& g, ModelNode& node) {
        glm::vec3 t(0.0f), s(1.0f);
        glm::quat r(1, 0, 0, 0);
        if (g.matrix.size() == 16) {
            glm::mat4 m;
            // Both the file and glm store columns first, so element 12 lands in m[3][0], the x of
            // the translation.
            for (int i = 0; i < 16; ++i)
                m[i / 4][i % 4] = static_cast<float>(g.matrix[static_cast<size_t>(i)]);
            t = glm::vec3(m[3]);
            // Each column's length is the scale along that axis. It is divided out below, since
            // quat_cast expects columns of unit length, and that is why a zero has to be refused.
            for (int i = 0; i < 3; ++i) s[i] = glm::length(glm::vec3(m[i]));
            if (s.x <= 0 || s.y <= 0 || s.z <= 0)
                return Fail(fmt::format("node \"{}\": a matrix with a zero scale", node.name));
            const glm::mat3 rotation(glm::vec3(m[0]) / s.x, glm::vec3(m[1]) / s.y,
                                     glm::vec3(m[2]) / s.z);
            r = glm::quat_cast(rotation);
        } else {
            if (g.translation.size() == 3)
                t = glm::vec3(g.translation[0], g.translation[1], g.translation[2]);
            // The file stores x, y, z, w, while this constructor takes w first.
            if (g.rotation.size() == 4)
                r = glm::quat(static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]),
                              static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]));
            if (g.scale.size() == 3) s = glm::vec3(g.scale[0], g.scale[1], g.scale[2]);
        }
        // A zero quaternion has no direction, so there would be nothing to normalise.
        if (glm::length(r) <= 0)
            return Fail(fmt::format("node \"{}\": a zero rotation", node.name));
        node.position = MirrorX(t);
        node.rotation = MirrorX(glm::normalize(r));
        // Scale is not mirrored: negating x before and after scaling along the axes cancels out.
        node.scale = s;
        return true;
    }

    bool ReadAnimation(const tinygltf::Animation& g, size_t index) {
        AnimationClip clip;
        clip.name = g.name.empty() ? fmt::format("Animation{}", index) : g.name;
        for (const tinygltf::AnimationChannel& channel : g.channels) {
            const std::string what = fmt::format("animation \"{}\"", clip.name);
            if (channel.target_node < 0 ||
                static_cast<size_t>(channel.target_node) >= _nodeFor.size())
                return Fail(what + ": a channel without a node");
            const int node = _nodeFor[static_cast<size_t>(channel.target_node)];
            // The channel is dropped and the rest of the clip still loads.
            if (node < 0) continue;  // a node outside the model's scene
            if (channel.sampler < 0 || static_cast<size_t>(channel.sampler) >= g.samplers.size())
                return Fail(what + ": a channel without a sampler");
            const tinygltf::AnimationSampler& sampler =
                g.samplers[static_cast<size_t>(channel.sampler)];
            ClipCurve curve;
            curve.path = _out.nodes[static_cast<size_t>(node)].path;
            const std::string& target = channel.target_path;
            // Other targets have no matching clip property and are skipped without an error.
            if (target != "translation" && target != "rotation" && target != "scale") continue;
            const bool rotation = target == "rotation";
            curve.property = rotation            ? ClipProperty::Rotation
                             : target == "scale" ? ClipProperty::Scale
                                                 : ClipProperty::Position;
            Track track;
            if (!ReadTrack(sampler, rotation ? 4 : 3, what, track)) return false;
            // BakeCurve reads the last key time, so it needs at least one key.
            if (track.times.empty()) continue;
            BakeCurve(track, curve);
            // The clip lasts until the latest final key among its curves.
            clip.length = std::max(clip.length, track.times.back());
            clip.curves.push_back(std::move(curve));
        }
        // Kept even when no channel gave a curve, so the clip can still be found by name.
        _out.animations.push_back(std::move(clip));
        return true;
    }

    // A sampler's keys: times, and per key the value (with tangents for splines).
    struct Track {
        enum class Kind { Linear, Step, Spline } kind = Kind::Linear;
        int width = 3;
        std::vector<float> times;
        std::vector<float> values;  // width per key, times 3 for splines (in, value, out)
        glm::vec4 At(size_t key, int part = 1) const {
            // Part picks the in-tangent (0), value (1) or out-tangent (2) and matters only for
            // splines. Key 2 of a spline of width 3 has its value at (2 * 3 + 1) * 3 = 21; in a
            // linear track it starts at 6. With width 3 the fourth component stays 0.
            const size_t per = kind == Kind::Spline ? 3 : 1;
            const size_t offset =
                (key * per + (kind == Kind::Spline ? static_cast<size_t>(part) : 0)) *
                static_cast<size_t>(width);
            glm::vec4 v(0.0f);
            for (int i = 0; i < width; ++i) v[i] = values[offset + static_cast<size_t>(i)];
            return v;
        }
    };

    bool ReadTrack(const tinygltf::AnimationSampler& sampler, int width, const std::string& what,
                   Track& track) {
        track.width = width;
        // An interpolation name that is neither of these two is read as linear.
        track.kind = sampler.interpolation == "STEP"          ? Track::Kind::Step
                     : sampler.interpolation == "CUBICSPLINE" ? Track::Kind::Spline
                                                              : Track::Kind::Linear;
        if (!ReadFloats(sampler.input, 1, "key times", track.times)) return false;
        if (!ReadFloats(sampler.output, width, "key values", track.values)) return false;
        const size_t per = track.kind == Track::Kind::Spline ? 3 : 1;
        // A spline rotation with 5 keys needs 5 * 3 * 4 = 60 floats. At indexes the values on the
        // strength of this check.
        if (track.values.size() != track.times.size() * per * static_cast<size_t>(width))
            return Fail(what + ": key values do not match the key times");
        // Strictly increasing times keep the span Sample divides by above zero, and the search in
        // BakeCurve needs them sorted.
        for (size_t i = 1; i < track.times.size(); ++i)
            if (track.times[i] <= track.times[i - 1])
                return Fail(what + ": key times that do not increase");
        return true;
    }

    // The track's value at `time` within segment i (spline tangents scaled by its span).
    static glm::vec4 Sample(const Track& track, size_t i, float time) {
        // Needs a key after i, so a track with a single key must not come here.
        const float t0 = track.times[i], t1 = track.times[i + 1];
        const float span = t1 - t0;
        const float s = (time - t0) / span;
        if (track.kind == Track::Kind::Spline) {
            const float s2 = s * s, s3 = s2 * s;
            // Cubic Hermite blend of both values, the out-tangent of key i and the in-tangent of
            // key i + 1. Halfway, the values weigh 0.5 each and the tangents span / 8 and -span /
            // 8.
            return (2 * s3 - 3 * s2 + 1) * track.At(i, 1) +
                   (s3 - 2 * s2 + s) * span * track.At(i, 2) +
                   (-2 * s3 + 3 * s2) * track.At(i + 1, 1) + (s3 - s2) * span * track.At(i + 1, 0);
        }
        if (track.width == 4) {
            const glm::vec4 a = track.At(i), b = track.At(i + 1);
            // Slerp goes the shorter way round even when the two keys have opposite signs.
            const glm::quat q =
                glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), s);
            return {q.x, q.y, q.z, q.w};
        }
        return glm::mix(track.At(i), track.At(i + 1), s);
    }

    // A spline blend of quaternions is generally not of unit length, so it is normalised here; a
    // zero one becomes no rotation.
    static glm::quat ToQuat(const glm::vec4& v) {
        const glm::quat q(v.w, v.x, v.y, v.z);
        return glm::length(q) > 0 ? glm::normalize(q) : glm::quat(1, 0, 0, 0);
    }

    // Key times for the clip curve: the file's own, plus samples where the curve cannot follow.
    static std::vector<float> SampleTimes(const Track& track) {
        std::vector<float> times;
        for (size_t i = 0; i + 1 < track.times.size(); ++i) {
            const float t0 = track.times[i], t1 = track.times[i + 1];
            int steps = 1;
            if (track.kind == Track::Kind::Spline) {
                // A spline segment of 0.25 s gets 15 steps. At least one step is taken, so each of
                // the file's keys is kept.
                steps = std::max(1, static_cast<int>(std::ceil((t1 - t0) * kSplineSampleRate)));
            } else if (track.kind == Track::Kind::Linear && track.width == 4) {
                // The dot product is the cosine of half the turn. Its sign is dropped because q
                // and -q are the same rotation, and the min keeps rounding from pushing acos past
                // 1. A turn of 45 degrees gives 4.5, rounded up to 5 steps of 9 degrees.
                const float cosHalf =
                    std::abs(glm::dot(ToQuat(track.At(i)), ToQuat(track.At(i + 1))));
                const float degrees = glm::degrees(2.0f * std::acos(std::min(cosHalf, 1.0f)));
                steps = std::max(1, static_cast<int>(std::ceil(degrees / kMaxDegreesPerSample)));
            }
            // Stops short of the segment's end, which the next segment adds as its own start; the
            // last key is added after the loop. Otherwise inner keys would appear twice.
            for (int k = 0; k < steps; ++k)
                times.push_back(t0 + (t1 - t0) * static_cast<float>(k) / static_cast<float>(steps));
        }
        times.push_back(track.times.back());
        return times;
    }

    static void BakeCurve(const Track& track, ClipCurve& curve) {
        curve.interpolation =
            track.kind == Track::Kind::Step ? CurveInterpolation::Step : CurveInterpolation::Linear;
        // Step tracks keep just their own keys, as samples between them would only repeat a held
        // value.
        const std::vector<float> times =
            track.kind == Track::Kind::Step ? track.times : SampleTimes(track);
        // Sample times ascend, so the segment only moves forward. It stops at the last pair of
        // keys, where the final time is evaluated as the end of that segment.
        size_t segment = 0;
        glm::vec3 previous(0.0f);
        for (float time : times) {
            while (segment + 2 < track.times.size() && time >= track.times[segment + 1]) ++segment;
            glm::vec4 v;
            if (track.times.size() == 1 || track.kind == Track::Kind::Step) {
                // Finds the first key later than time and steps back one, to the key in force:
                // with keys at 0, 1 and 2, time 1 gives position 2 and so key 1.
                auto it = std::upper_bound(track.times.begin(), track.times.end(), time);
                v = track.At(
                    static_cast<size_t>(std::max<std::ptrdiff_t>(0, it - track.times.begin() - 1)));
            } else {
                // Clamped so that rounding in a sample time cannot carry it beyond the segment.
                v = Sample(track, segment, std::min(time, track.times[segment + 1]));
            }
            glm::vec3 value;
            if (curve.property == ClipProperty::Rotation) {
                // Mirrored as a quaternion, before the conversion to angles. Each key is chosen
                // relative to the one before it, so keys must be baked in time order; the first is
                // taken nearest to zero.
                value = NearestEuler(MirrorX(ToQuat(v)), previous);
                previous = value;
            } else if (curve.property == ClipProperty::Position) {
                // The same mirroring as in ReadPose, so animated and resting positions share one
                // set of axes.
                value = MirrorX(glm::vec3(v));
            } else {
                value = glm::vec3(v);
            }
            curve.keys.push_back({time, value});
        }
    }

    // These refer to the caller's objects, which must outlive the importer.
    const tinygltf::Model& _gltf;
    ModelAsset& _out;
    std::string& _error;
    std::vector<int> _nodeFor;  // glTF node -> index in _out.nodes, -1 when not in the scene
};

}  // namespace

bool ImportGltf(const std::string& path, ModelAsset& out, std::string& error) {
    std::error_code ec;
    // With the error code this overload reports trouble by returning false instead of throwing, so
    // an unreachable path is also "no such file".
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return false;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string err, warn;
    // Only this extension selects the binary container; other names are parsed as JSON text.
    const bool binary = std::filesystem::path(path).extension() == ".glb";
    // Warnings are collected but do not fail the import.
    const bool ok = binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&gltf, &err, &warn, path);
    if (!ok) {
        error =
            "not a readable glTF file (" + (err.empty() ? std::string("unknown error") : err) + ")";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    // The importer copies what it keeps into out, so the parsed model can go away when this
    // function returns.
    Importer importer(gltf, out, error);
    return importer.Run();
}

}  // namespace engine::model_detail
