// Writes a model's nodes into the description of the object that holds a Model component,
// while its file is read (see ObjectExpander.h).

#include <algorithm>
#include <set>
#include <tuple>

#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ObjectExpander.h"
#include "engine/model/ModelLibrary.h"

namespace engine::model_detail {
namespace {

// Hull points closer than this (metres) count as one.
constexpr float kHullPointMerge = 1e-4f;
// A piece's hull keeps at most about this many points (collision cost grows with them); a
// finer mesh keeps its extreme points along 26 directions.
constexpr size_t kMaxHullPoints = 64;

const ComponentDesc::FieldValue* FindField(const ComponentDesc& c, const std::string& name) {
    for (const auto& f : c.fields)
        if (f.field->name == name) return &f;
    return nullptr;
}

Value Vec3Value(const glm::vec3& v) {
    return Value::MakeArray({double{v.x}, double{v.y}, double{v.z}});
}

// A component description made here, checked as the reader checks one from a file.
std::optional<ContentError> MakeComponent(const std::string& typeName, const std::string& jsonPath,
                                          std::vector<std::pair<std::string, Value>> fields,
                                          ComponentDesc& out) {
    const auto& registry = ComponentRegistry::Instance();
    out.type = registry.Find(typeName);
    out.jsonPath = jsonPath;
    if (!out.type || !out.type->create)
        return ContentError{"", jsonPath,
                            fmt::format("a program with the {} component (the module that "
                                        "registers it is not loaded)",
                                        typeName)};
    for (auto& [name, value] : fields) {
        const FieldInfo* field = registry.FindField(*out.type, name);
        std::string e = field ? field->check(value) : "a field \"" + name + "\" of " + typeName;
        if (!e.empty()) return ContentError{"", jsonPath, e};
        out.fields.push_back({field, std::move(value), jsonPath});
    }
    return std::nullopt;
}

glm::mat4 LocalMatrix(const ModelNode& node) {
    return glm::translate(glm::mat4(1.0f), node.position) * glm::mat4_cast(node.rotation) *
           glm::scale(glm::mat4(1.0f), node.scale);
}

// The mesh vertices of a node and everything below it, in the space of `toPiece`'s origin.
void CollectPoints(const ModelAsset& asset, int index, const glm::mat4& toPiece,
                   std::vector<glm::vec3>& points, std::set<std::tuple<long, long, long>>& seen) {
    const ModelNode& node = asset.nodes[static_cast<size_t>(index)];
    if (node.mesh >= 0)
        for (const glm::vec3& p : asset.meshes[static_cast<size_t>(node.mesh)].data->positions) {
            const glm::vec3 q = glm::vec3(toPiece * glm::vec4(p, 1.0f));
            const auto key = std::make_tuple(std::lround(q.x / kHullPointMerge),
                                             std::lround(q.y / kHullPointMerge),
                                             std::lround(q.z / kHullPointMerge));
            if (seen.insert(key).second) points.push_back(q);
        }
    for (int child : node.children)
        CollectPoints(asset, child, toPiece * LocalMatrix(asset.nodes[static_cast<size_t>(child)]),
                      points, seen);
}

// The points furthest along each of the 26 directions of a cube's faces, edges and corners.
std::vector<glm::vec3> ExtremePoints(const std::vector<glm::vec3>& points) {
    std::vector<size_t> chosen;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0) continue;
                const glm::vec3 d(x, y, z);
                size_t best = 0;
                for (size_t i = 1; i < points.size(); ++i)
                    if (glm::dot(points[i], d) > glm::dot(points[best], d)) best = i;
                if (std::find(chosen.begin(), chosen.end(), best) == chosen.end())
                    chosen.push_back(best);
            }
    std::vector<glm::vec3> out;
    for (size_t i : chosen) out.push_back(points[i]);
    return out;
}

std::optional<ContentError> NodeDesc(const ModelAsset& asset, int index,
                                     const std::string& jsonPath, ObjectDesc& out) {
    const ModelNode& node = asset.nodes[static_cast<size_t>(index)];
    out.name = node.name;
    out.position = node.position;
    out.rotation = node.rotation;
    out.scale = node.scale;
    out.jsonPath = jsonPath;
    if (node.mesh >= 0) {
        ComponentDesc renderer;
        const std::string mesh =
            asset.file + "#" + asset.meshes[static_cast<size_t>(node.mesh)].key;
        if (auto e = MakeComponent("MeshRenderer", jsonPath, {{"mesh", Value(mesh)}}, renderer))
            return e;
        // The renderer's own expander brings the mesh's materials along.
        if (const ObjectExpander::Expand* expand = ObjectExpander::Find("MeshRenderer"))
            if (auto e = (*expand)(out, renderer)) return e;
        out.components.push_back(std::move(renderer));
    }
    for (int child : node.children) {
        ObjectDesc c;
        if (auto e = NodeDesc(asset, child, jsonPath, c)) return e;
        out.children.push_back(std::move(c));
    }
    return std::nullopt;
}

std::optional<ContentError> AddPiece(const ModelAsset& asset, int index, float mass,
                                     const std::string& jsonPath, ObjectDesc& piece) {
    std::vector<glm::vec3> points;
    std::set<std::tuple<long, long, long>> seen;
    CollectPoints(asset, index, glm::mat4(1.0f), points, seen);
    if (points.size() < 4) return std::nullopt;  // nothing solid to collide with
    if (points.size() > kMaxHullPoints) points = ExtremePoints(points);
    Value::Array hull;
    for (const glm::vec3& p : points) hull.push_back(Vec3Value(p));
    ComponentDesc body, collider;
    if (auto e = MakeComponent("RigidBody", jsonPath, {{"mass", Value(double{mass})}}, body))
        return e;
    if (auto e = MakeComponent("ConvexCollider", jsonPath, {{"points", Value(std::move(hull))}},
                               collider))
        return e;
    piece.components.push_back(std::move(body));
    piece.components.push_back(std::move(collider));
    return std::nullopt;
}

std::optional<ContentError> ExpandModel(ObjectDesc& host, ComponentDesc& model) {
    if (const auto* created = FindField(model, "nodesCreated");
        created && created->value.IsBool() && created->value.AsBool())
        return std::nullopt;  // a copy: the nodes are already among the children
    const auto* fileField = FindField(model, "file");
    const std::string filePath = fileField ? fileField->jsonPath : model.jsonPath + "/file";
    if (!fileField || fileField->value.AsString().empty())
        return ContentError{"", filePath, "a model file (\"file\": \"models/name.glb\")"};
    std::string error;
    auto asset = ModelLibrary::Load(fileField->value.AsString(), error);
    if (!asset) return ContentError{"", filePath, "a readable glTF model (" + error + ")"};
    const auto* piecesField = FindField(model, "pieces");
    const auto* massField = FindField(model, "pieceMass");
    const bool pieces = piecesField && piecesField->value.AsBool();
    const float mass = massField ? static_cast<float>(massField->value.AsDouble()) : 1.0f;
    if (pieces && mass <= 0)
        return ContentError{"", massField->jsonPath, "a piece mass above 0 (kg)"};
    std::vector<ObjectDesc> nodes;
    for (int root : asset->roots) {
        ObjectDesc node;
        if (auto e = NodeDesc(*asset, root, model.jsonPath, node)) return e;
        if (pieces)
            if (auto e = AddPiece(*asset, root, mass, model.jsonPath, node)) return e;
        nodes.push_back(std::move(node));
    }
    host.children.insert(host.children.begin(), std::make_move_iterator(nodes.begin()),
                         std::make_move_iterator(nodes.end()));
    const FieldInfo* created = ComponentRegistry::Instance().FindField(*model.type, "nodesCreated");
    model.fields.push_back({created, Value(true), model.jsonPath});
    return std::nullopt;
}

[[maybe_unused]] const bool kRegistered = [] {
    ObjectExpander::Register("Model", ExpandModel);
    return true;
}();

}  // namespace
}  // namespace engine::model_detail
