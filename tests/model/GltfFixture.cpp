/*
 * Builds small glTF models in memory and writes them to disk for the model tests. Materials,
 * meshes and nodes are added in that order, because each add call returns an index that the next
 * kind refers to. Vertex, index and key data all go through the Impl helpers into one shared
 * binary buffer, described by a buffer view and an accessor per array. Figure, Crate and Rubble
 * assemble ready-made models from these calls, and Write saves the result.
 */
#include "tests/model/GltfFixture.h"

#include <cstring>

#include <tiny_gltf.h>

namespace model_tests {

// Holds the tinygltf model so that users of the fixture's header need not include that library.
struct GltfFixture::Impl {
    tinygltf::Model model;

    // Appends raw bytes to the shared buffer and returns the index of the accessor describing
    // them. bytes is the size of the data and count the number of elements: 24 positions take 288
    // bytes with a count of 24.
    int AddAccessor(const void* data, size_t bytes, size_t count, int componentType, int type,
                    int target) {
        // Padding to a multiple of 4 keeps the next array aligned, as glTF asks for float data: a
        // buffer of 70 bytes would grow to 72 first. byteOffset must be read after the padding and
        // before the insert.
        auto& buffer = model.buffers.front().data;
        while (buffer.size() % 4) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        model.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size()) - 1;
    }
    // Stores a flat float array, where components is the number of floats per element, so 72
    // floats with 3 components make 24 elements.
    int Floats(const std::vector<float>& v, int type, int components) {
        auto& a = model.accessors[static_cast<size_t>(
            AddAccessor(v.data(), v.size() * sizeof(float), v.size() / components,
                        TINYGLTF_COMPONENT_TYPE_FLOAT, type, 0))];
        // glTF requires minimum and maximum for positions; here they are worked out for every
        // non-empty VEC3 array. The values are packed x, y, z, so i % 3 picks the axis, and the
        // huge starting values are replaced by the first element.
        if (type == TINYGLTF_TYPE_VEC3 && !v.empty()) {
            a.minValues = {1e9, 1e9, 1e9};
            a.maxValues = {-1e9, -1e9, -1e9};
            for (size_t i = 0; i < v.size(); ++i) {
                a.minValues[i % 3] = std::min(a.minValues[i % 3], double{v[i]});
                a.maxValues[i % 3] = std::max(a.maxValues[i % 3], double{v[i]});
            }
        }
        // Scalars are key times, which must be passed in ascending order: the first is taken as
        // the minimum and the last as the maximum without a search.
        if (type == TINYGLTF_TYPE_SCALAR && !v.empty()) {
            a.minValues = {v.front()};
            a.maxValues = {v.back()};
        }
        return static_cast<int>(model.accessors.size()) - 1;
    }
    // Finds the animation by name or adds it, so channels added under the same name share one
    // animation. The reference is valid only until another animation is added.
    tinygltf::Animation& Animation(const std::string& name) {
        for (auto& a : model.animations)
            if (a.name == name) return a;
        model.animations.emplace_back();
        model.animations.back().name = name;
        return model.animations.back();
    }
    // Adds one sampler and the channel that points it at a node property. Sampler indices count
    // within their animation, whereas accessor and node indices count over the whole model.
    void AddChannel(const std::string& animation, int node, const char* path,
                    const std::vector<float>& times, const std::vector<float>& values, int type,
                    int components, const std::string& interpolation) {
        tinygltf::AnimationSampler sampler;
        sampler.input = Floats(times, TINYGLTF_TYPE_SCALAR, 1);
        sampler.output = Floats(values, type, components);
        sampler.interpolation = interpolation;
        auto& anim = Animation(animation);
        anim.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = static_cast<int>(anim.samplers.size()) - 1;
        channel.target_node = node;
        channel.target_path = path;
        anim.channels.push_back(channel);
    }
};

// The other methods use the first buffer and the first scene without checking, so both must exist
// from the start.
GltfFixture::GltfFixture() : _impl(new Impl) {
    _impl->model.buffers.emplace_back();
    _impl->model.scenes.emplace_back();
    _impl->model.defaultScene = 0;
    _impl->model.asset.version = "2.0";
}

GltfFixture::~GltfFixture() {
    delete _impl;
}

// The fixture owns _impl through a raw pointer, so the source is set to null to avoid a double
// delete. Deleting null does nothing, but a moved-from fixture must not be used for anything else.
GltfFixture::GltfFixture(GltfFixture&& other) noexcept : _impl(other._impl) {
    other._impl = nullptr;
}

int GltfFixture::AddMaterial(const std::string& name, const glm::vec4& c, bool blend) {
    tinygltf::Material m;
    m.name = name;
    m.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
    // Without this the material keeps glTF's default mode, OPAQUE, and its alpha value has no
    // effect.
    if (blend) m.alphaMode = "BLEND";
    _impl->model.materials.push_back(m);
    return static_cast<int>(_impl->model.materials.size()) - 1;
}

int GltfFixture::AddMesh(const std::string& name, const std::vector<Box>& boxes, bool withNormals) {
    // Faces: normal, then u and v with cross(u, v) = normal, so corners wind CCW outside.
    static const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    tinygltf::Mesh mesh;
    mesh.name = name;
    // Each box becomes a primitive of its own, because glTF assigns materials per primitive.
    for (const Box& box : boxes) {
        std::vector<float> positions, normals;
        std::vector<uint16_t> indices;
        for (const auto& f : faces) {
            const glm::vec3 h = box.size * 0.5f;
            // Multiplying by the half size scales each axis. For a size of 0.8, 1, 0.4 the +X face
            // has n = (0.4, 0, 0), u = (0, 0.5, 0) and v = (0, 0, 0.2), so its first corner is
            // (0.4, -0.5, -0.2).
            const glm::vec3 n = f[0] * h, u = f[1] * h, v = f[2] * h;
            const glm::vec3 corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            // Corners are not shared between faces, so each face can have its own flat normal: 24
            // vertices per box, with base running 0, 4, 8 up to 20.
            const auto base = static_cast<uint16_t>(positions.size() / 3);
            for (const glm::vec3& c : corners) {
                const glm::vec3 p = box.center + c;
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {f[0].x, f[0].y, f[0].z});
            }
            // Two triangles per face along the diagonal from corner 0 to corner 2, both keeping
            // the winding of the corners; a box has 36 indices.
            for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + i));
        }
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.material = box.material;
        p.attributes["POSITION"] = _impl->Floats(positions, TINYGLTF_TYPE_VEC3, 3);
        if (withNormals) p.attributes["NORMAL"] = _impl->Floats(normals, TINYGLTF_TYPE_VEC3, 3);
        p.indices = _impl->AddAccessor(indices.data(), indices.size() * 2, indices.size(),
                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                                       TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        mesh.primitives.push_back(p);
    }
    _impl->model.meshes.push_back(mesh);
    return static_cast<int>(_impl->model.meshes.size()) - 1;
}

int GltfFixture::AddNode(const std::string& name, int mesh, const glm::vec3& t, const glm::quat& r,
                         int parent) {
    tinygltf::Node node;
    node.name = name;
    node.mesh = mesh;
    node.translation = {t.x, t.y, t.z};
    // glTF stores quaternions as x, y, z, w, while glm's constructor takes w first.
    node.rotation = {r.x, r.y, r.z, r.w};
    _impl->model.nodes.push_back(node);
    const int index = static_cast<int>(_impl->model.nodes.size()) - 1;
    // A negative parent makes the node a root of the scene. Otherwise parent must be an index
    // returned by an earlier call, since it is not checked.
    if (parent < 0)
        _impl->model.scenes.front().nodes.push_back(index);
    else
        _impl->model.nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

void GltfFixture::AddTranslation(const std::string& animation, int node,
                                 const std::vector<float>& times,
                                 const std::vector<glm::vec3>& values,
                                 const std::string& interpolation) {
    std::vector<float> flat;
    for (const auto& v : values) flat.insert(flat.end(), {v.x, v.y, v.z});
    _impl->AddChannel(animation, node, "translation", times, flat, TINYGLTF_TYPE_VEC3, 3,
                      interpolation);
}

void GltfFixture::AddRotation(const std::string& animation, int node,
                              const std::vector<float>& times, const std::vector<glm::quat>& values,
                              const std::string& interpolation) {
    std::vector<float> flat;
    // Same x, y, z, w order as in AddNode.
    for (const auto& q : values) flat.insert(flat.end(), {q.x, q.y, q.z, q.w});
    _impl->AddChannel(animation, node, "rotation", times, flat, TINYGLTF_TYPE_VEC4, 4,
                      interpolation);
}

bool GltfFixture::Write(const std::string& path) {
    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, turn pretty printing off and choose the binary format,
    // so the model is a single file.
    return writer.WriteGltfSceneToFile(&_impl->model, path, true, true, false, true);
}

// A figure facing +Z, with the head and arms under the body and the sword under the right arm, so
// that moving a parent carries its children along.
GltfFixture GltfFixture::Figure() {
    GltfFixture f;
    const int grey = f.AddMaterial("Cloth", {0.3f, 0.3f, 0.35f, 1});
    const int skin = f.AddMaterial("Skin", {0.9f, 0.6f, 0.45f, 1});
    const int red = f.AddMaterial("Red", {0.8f, 0.05f, 0.05f, 1});
    const int blue = f.AddMaterial("Blue", {0.05f, 0.1f, 0.8f, 1});
    const int steel = f.AddMaterial("Steel", {0.8f, 0.8f, 0.85f, 1});
    const int body =
        f.AddNode("Body", f.AddMesh("Torso", {{{0, 1, 0}, {0.8f, 1, 0.4f}, grey}}), {0, 0, 0});
    // The small second box sticks out towards +Z and shows which way the head faces.
    f.AddNode("Head",
              f.AddMesh("HeadMesh", {{{0, 0, 0}, {0.5f, 0.5f, 0.5f}, skin},
                                     {{0, 0, 0.3f}, {0.1f, 0.1f, 0.2f}, skin}}),
              {0, 1.8f, 0}, glm::quat(1, 0, 0, 0), body);
    // The box hangs 0.4 below the node's origin, which puts the pivot at the shoulder and lets a
    // rotation swing the whole arm.
    const int armR =
        f.AddNode("Arm.R", f.AddMesh("ArmR", {{{0, -0.4f, 0}, {0.2f, 0.8f, 0.2f}, red}}),
                  {-0.55f, 1.4f, 0}, glm::quat(1, 0, 0, 0), body);
    // Placed 0.8 down, at the lower end of the arm, with the blade reaching from there to 1 along
    // +Z.
    f.AddNode("Sword", f.AddMesh("Blade", {{{0, 0, 0.5f}, {0.05f, 0.1f, 1.0f}, steel}}),
              {0, -0.8f, 0}, glm::quat(1, 0, 0, 0), armR);
    f.AddNode("Arm.L", f.AddMesh("ArmL", {{{0, -0.4f, 0}, {0.2f, 0.8f, 0.2f}, blue}}),
              {0.55f, 1.4f, 0}, glm::quat(1, 0, 0, 0), body);
    // Wave: the right arm swings out sideways (about glTF -Z, away from the body) and back.
    const glm::quat down(1, 0, 0, 0);
    // Turning the hanging arm (0, -1, 0) by 150 degrees about -Z points it to about (-0.5, 0.87,
    // 0), up and out on the side where the right arm sits.
    const glm::quat out = glm::angleAxis(glm::radians(150.0f), glm::vec3(0, 0, -1));
    f.AddRotation("Wave", armR, {0, 0.5f, 1}, {down, out, down});
    // Spin: two whole turns about Y, keyed every 90 degrees, and a hop.
    std::vector<float> times;
    std::vector<glm::quat> turns;
    // Nine keys from 0 to 2 seconds and 0 to 720 degrees. Interpolation takes the shorter way
    // between two keys, so steps well under 180 degrees are needed to keep the turn going in one
    // direction.
    for (int i = 0; i <= 8; ++i) {
        times.push_back(0.25f * static_cast<float>(i));
        turns.push_back(
            glm::angleAxis(glm::radians(90.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
    }
    f.AddRotation("Spin", body, times, turns);
    // The same name adds a second channel to the Spin animation. Its three keys need not match the
    // nine of the rotation, as each sampler has its own times; the top of the hop is 0.5 at 1
    // second.
    f.AddTranslation("Spin", body, {0, 1, 2}, {{0, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}});
    return f;
}

GltfFixture GltfFixture::Crate() {
    GltfFixture f;
    const int wood = f.AddMaterial("Wood", {0.5f, 0.25f, 0.05f, 1});
    const int band = f.AddMaterial("Band", {0.2f, 0.2f, 0.2f, 1});
    // One mesh with two materials. The crate is centred at height 0.5 and so stands on y = 0; the
    // band is 0.05 wider, so its sides lie 0.025 outside the crate's and do not coincide with
    // them.
    f.AddNode("CrateNode",
              f.AddMesh("Crate", {{{0, 0.5f, 0}, {1, 1, 1}, wood},
                                  {{0, 0.5f, 0}, {1.05f, 0.2f, 1.05f}, band}}),
              {0, 0, 0});
    return f;
}

GltfFixture GltfFixture::Rubble() {
    GltfFixture f;
    const glm::vec4 colours[] = {{0.9f, 0.3f, 0.05f, 1},
                                 {0.9f, 0.7f, 0.05f, 1},
                                 {0.1f, 0.6f, 0.2f, 1},
                                 {0.1f, 0.3f, 0.9f, 1},
                                 {0.6f, 0.1f, 0.7f, 1}};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Piece" + std::to_string(i);
        const int material = f.AddMaterial(name, colours[i]);
        // Pieces shrink going up, from 0.9 for the first to 0.42 for the fifth.
        const float size = 0.9f - 0.12f * static_cast<float>(i);
        // Every piece is 0.5 high and centred 0.5 above the one before, so they stack without
        // gaps. Odd pieces shift by 0.08 in x and each turns 17 degrees further: piece 3 sits at
        // (0.08, 1.75, 0), turned by 51 degrees.
        f.AddNode(name, f.AddMesh(name, {{{0, 0, 0}, {size, 0.5f, size}, material}}),
                  {0.08f * static_cast<float>(i % 2), 0.25f + 0.5f * static_cast<float>(i), 0},
                  glm::angleAxis(glm::radians(17.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
    }
    return f;
}

}  // namespace model_tests
