#pragma once
// SceneDesc: a scene or template file, read and checked, before any object exists.
//
// File format (JSON):
//   {"objects": [ <object>, ... ]}
//   <object> = {
//     "id": 12,                       unique in the file (integer or string); needed to be referred
//     to "name": "Player", "active": true, "tag": "Player", "layer": 8, "position": [x, y, z],
//     "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z]   (local) "components": [ {"type":
//     "PlayerController", "enabled": true, "<field>": <value>, ...} ], "children": [ <object>, ...
//     ], "template": "arrow"             optional: a copy of content/templates/arrow.json, whose
//   }                                 name, active flag, transform, tag and layer this object sets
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
    // From an already parsed value (copies of live objects).
    static std::optional<ContentError> FromValue(const Value& root, const std::string& fileLabel,
                                                 SceneDesc& out,
                                                 const std::string& templateDir = "");
};

}  // namespace engine
