#pragma once
// SceneDesc: a scene or template file, read and checked, before any object exists.
//
// File format (JSON):
//   {"objects": [ <object>, ... ]}
//   <object> = {
//     "id": 12,              unique in the file (integer or string); needed to be referred to
//     "name": "Player", "active": true, "tag": "Player", "layer": 8,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z]  (local)
//     "components": [ {"type": "PlayerController", "enabled": true, "<field>": <value>, ...} ],
//     "children": [ <object>, ... ],
//     "nodes": [ <node>, ... ],   changes to descendants (a model's nodes, say), see below
//     "template": "arrow"         a copy of content/templates/arrow.json, see below
//   }
//
// Nodes. A component may add children while the file is read (a Model adds its nodes; see
// ObjectExpander.h); they come before the object's own "children". "nodes" changes
// descendants named by their path of names below the object:
//   {"node": "Torso/Head", "id": 40, "active": false, "components": [ <component>, ... ]}
// "id" lets the file refer to the node like any object, "active" sets its flag and
// "components" are added to it (a Model among them adds its own nodes below this one). A path that
// names no descendant is an error naming it. References may also name a node directly: {"object":
// 12, "node": "Torso/Head"} (FieldCodec.h).
//
// Templates. A template instance takes the template's root object whole; it may set its
// name, active flag, transform, tag and layer, and fields of the template's components:
//   {"template": "enemy", "position": [4, 0, 9],
//    "components": [{"type": "EnemyDetectChase", "attackRate": 1.2},
//                   {"type": "MeshRenderer", "child": "Body/Head", "castShadows": false}]}
// Each entry merges into the first component of that type (or a type derived from it) on the
// template's root, or on the descendant named by "child"; its fields are checked exactly as
// those of an ordinary component, and "enabled" may be set too. An entry naming a type the
// target lacks, or a "child" path that names nothing, is an error. A template instance has
// no "children" or "nodes" of its own (edit the template).
//
// Every key is checked: an unknown key, type or field, a value of the wrong kind or a
// dangling reference is an error naming the file, the JSON path and what was expected.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneManager.h"
#include "engine/core/Value.h"

namespace engine {

struct FieldInfo;
struct TypeInfo;

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::string jsonPath;
    struct FieldValue {
        const FieldInfo* field;
        Value value;
        std::string jsonPath;
    };
    std::vector<FieldValue> fields;
};

struct ObjectDesc {
    Value id;  // null when the file gives none
    std::string name = "Object";
    bool active = true;
    std::string tag;
    int layer = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::string jsonPath;
    // For a template instance: the template's own root, copied with this object's overrides.
    std::shared_ptr<const struct SceneDesc> templateDesc;
    // For a template instance: fields set on components of the copy, applied after the
    // template's own values.
    struct ComponentOverride {
        std::string child;  // path of names below the root; "" for the root itself
        std::optional<bool> enabled;
        ComponentDesc component;
    };
    std::vector<ComponentOverride> componentOverrides;
    struct Overrides {
        bool name = false, active = false, tag = false, layer = false, position = false,
             rotation = false, scale = false;
    } overrides;
};

struct SceneDesc {
    std::string file;
    std::vector<ObjectDesc> objects;
};

class SceneFile {
public:
    // Reads and checks a file; templates named by it are read from `templateDir`.
    static std::optional<ContentError> Read(const std::string& path, SceneDesc& out,
                                            const std::string& templateDir = "");
    // The same from text; `fileLabel` names the file in errors.
    static std::optional<ContentError> Parse(const std::string& text, const std::string& fileLabel,
                                             SceneDesc& out, const std::string& templateDir = "");
    // Templates are read once per process and kept; this drops them, so the next read of a
    // scene reads its templates' files again (a fuzzer, a tool watching edited files).
    static void ForgetTemplates();
    // From an already parsed value (copies of live objects).
    static std::optional<ContentError> FromValue(const Value& root, const std::string& fileLabel,
                                                 SceneDesc& out,
                                                 const std::string& templateDir = "");
};

}  // namespace engine
