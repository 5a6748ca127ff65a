/*
 * Turns scene JSON into a SceneDesc, or into a ContentError that names the file, the JSON path and
 * what was expected there; no objects are created. Read passes the text to Parse, Parse passes the
 * value to FromValue, and that runs one Reader, which descends through the objects and stops at
 * the first error. References are checked last, when the file's ids are complete. A template is
 * read by a Reader of its own and shared by its instances through a cache that lasts until
 * ForgetTemplates.
 */
#include "engine/content/SceneDesc.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/core.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ObjectExpander.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Escapes a key as a step of a JSON Pointer, where '/' separates steps and '~' starts an escape.
// Going character by character keeps an inserted '~' from being escaped again: "a/b~c" becomes
// "a~1b~0c".
std::string EscapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// What a template instance holds: the template root's own description, through nested
// templates.
const ObjectDesc& Effective(const ObjectDesc& o) {
    // front() relies on ReadTemplate, which accepts a template only with exactly one root. The
    // recursion ends because a template that contains itself is refused while it loads.
    return o.templateDesc ? Effective(o.templateDesc->objects.front()) : o;
}

// The descendant of `o` at a path of names ("A/B"), through template instances; nullptr when
// the path names nothing.
const ObjectDesc* FindDescendant(const ObjectDesc& o, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : Effective(o).children) {
        if (child.name != head) continue;
        if (slash == std::string_view::npos) return &child;
        // Siblings may share a name, so a failed search below one goes on to the next: with two
        // children "A" of which the second has "B", "A/B" is still found.
        if (const ObjectDesc* found = FindDescendant(child, path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The same for changing the descendant: a template's objects are shared and not entered.
ObjectDesc* FindOwnDescendant(ObjectDesc& o, std::string_view path) {
    // Walks o.children and not Effective(o).children, so the result belongs to the file being read
    // and may be changed. The pointer goes into a vector and is good until that vector grows.
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto& child : o.children) {
        if (child.name != head) continue;
        if (slash == std::string_view::npos) return &child;
        // Comes after the last-name test, so a path may end at a template instance but not go
        // below it.
        if (child.templateDesc) continue;
        if (ObjectDesc* found = FindOwnDescendant(child, path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string ChildNames(const ObjectDesc& o) {
    std::string names;
    for (const auto& child : Effective(o).children)
        names += (names.empty() ? "" : ", ") + child.name;
    return names.empty() ? "none" : names;
}

struct TemplateCache {
    // Keyed by the path of the template's file. Instances hold shares of these descriptions, so
    // one that is dropped here lives on while an instance uses it.
    std::map<std::string, std::shared_ptr<const SceneDesc>> byPath;
    std::set<std::string> loading;  // to refuse templates that contain themselves
};

// Reads one file: _ids collects that file's ids, so another file needs another Reader. The cache
// is held by reference and must outlive the Reader.
class Reader {
public:
    Reader(std::string file, std::string templateDir, TemplateCache& cache)
        : _file(std::move(file)), _templateDir(std::move(templateDir)), _cache(cache) {}

    std::optional<ContentError> ReadScene(const Value& root, SceneDesc& out) {
        out.file = _file;
        if (!root.IsObject()) return Error("", "a JSON object with an \"objects\" list");
        // Unknown keys are refused before "objects" is looked for, so the misspelling "object" is
        // reported at "/object" and not as a missing list. "name" is accepted but not stored.
        for (const auto& [key, value] : root.AsObject())
            if (key != "objects" && key != "name")
                return Error("/" + EscapePointer(key), "no such key (known: objects, name)");
        const Value* objects = root.Find("objects");
        if (!objects || !objects->IsArray()) return Error("/objects", "a list of objects");
        for (size_t i = 0; i < objects->AsArray().size(); ++i) {
            ObjectDesc desc;
            if (auto e = ReadObject(objects->AsArray()[i], fmt::format("/objects/{}", i), desc))
                return e;
            out.objects.push_back(std::move(desc));
        }
        // Has to follow the loop: an object may refer to one written later, and _ids is complete
        // only here.
        return CheckReferences(out);
    }

private:
    ContentError Error(const std::string& path, const std::string& expected) const {
        return ContentError{_file, path.empty() ? "/" : path, expected};
    }

    // Check runs before Read, so `out` keeps its old value when the JSON has the wrong form. The
    // values read this way are plain ones such as names and vectors, so no resolver that finds
    // objects is needed.
    template <class T>
    std::optional<ContentError> ReadTyped(const Value& v, const std::string& path, T& out) {
        std::string e = FieldCodec<T>::Check(v);
        if (!e.empty()) return Error(path, e);
        FieldCodec<T>::Read(out, v, NoRefResolver());
        return std::nullopt;
    }

    // The order of steps matters. The object's own keys come first, because ReadTemplate fills in
    // just the values whose override flag is unset. Components are expanded before the written
    // children are added, and "nodes" follows both, so its paths can name nodes from an expander
    // as well as written children. The path grows on the way down, as in "/objects/0/children/1".
    std::optional<ContentError> ReadObject(const Value& v, const std::string& path,
                                           ObjectDesc& out) {
        out.jsonPath = path;
        if (!v.IsObject()) return Error(path, "an object");
        static const std::set<std::string> kKeys = {
            "id",       "name",  "active",     "tag",      "layer", "position",
            "rotation", "scale", "components", "children", "nodes", "template"};
        for (const auto& [key, value] : v.AsObject()) {
            const std::string at = path + "/" + EscapePointer(key);
            if (!kKeys.count(key))
                return Error(
                    at,
                    "no such key (known: id, name, active, tag, layer, position, rotation, scale, "
                    "components, children, nodes, template)");
            if (key == "id") {
                if (!value.IsInt() && !value.IsString())
                    return Error(at, "an integer or string id");
                out.id = value;
            } else if (key == "name") {
                if (auto e = ReadTyped(value, at, out.name)) return e;
                out.overrides.name = true;
            } else if (key == "active") {
                if (auto e = ReadTyped(value, at, out.active)) return e;
                out.overrides.active = true;
            } else if (key == "tag") {
                if (auto e = ReadTyped(value, at, out.tag)) return e;
                out.overrides.tag = true;
            } else if (key == "layer") {
                if (auto e = ReadTyped(value, at, out.layer)) return e;
                if (out.layer < 0 || out.layer > 31) return Error(at, "a layer from 0 to 31");
                out.overrides.layer = true;
            } else if (key == "position") {
                if (auto e = ReadTyped(value, at, out.position)) return e;
                out.overrides.position = true;
            } else if (key == "rotation") {
                if (auto e = ReadTyped(value, at, out.rotation)) return e;
                out.overrides.rotation = true;
            } else if (key == "scale") {
                if (auto e = ReadTyped(value, at, out.scale)) return e;
                out.overrides.scale = true;
            }
        }
        if (const Value* tmpl = v.Find("template")) {
            if (v.Find("children") || v.Find("nodes"))
                return Error(path,
                             "a template instance without \"children\" or \"nodes\" (edit the "
                             "template)");
            if (auto e = ReadTemplate(*tmpl, path + "/template", out)) return e;
            // On an instance, "components" changes components that the template already has and
            // adds none. ReadTemplate must have run, since the entries are checked against the
            // template's root.
            if (const Value* comps = v.Find("components"))
                if (auto e = ReadOverrides(*comps, path + "/components", out)) return e;
        } else {
            if (auto e = ReadComponents(v, path, out)) return e;
            if (auto e = Expand(out)) return e;
        }
        if (const Value* children = v.Find("children")) {
            if (!children->IsArray()) return Error(path + "/children", "a list of objects");
            for (size_t i = 0; i < children->AsArray().size(); ++i) {
                ObjectDesc child;
                if (auto e = ReadObject(children->AsArray()[i],
                                        fmt::format("{}/children/{}", path, i), child))
                    return e;
                out.children.push_back(std::move(child));
            }
        }
        if (const Value* nodes = v.Find("nodes"))
            if (auto e = ReadNodes(*nodes, path + "/nodes", out)) return e;
        if (!out.id.IsNull())
            if (auto e = ClaimId(out.id, path + "/id")) return e;
        return std::nullopt;
    }

    // insert() tests and records in one step. The JSON text is the key, so the integer 1 and the
    // string "1" are different ids. Ids inside a template are claimed by that template's own
    // Reader and do not clash with these.
    std::optional<ContentError> ClaimId(const Value& id, const std::string& path) {
        if (!_ids.insert(id.ToJson()).second)
            return Error(path, "an id not used by another object of this file");
        return std::nullopt;
    }

    std::optional<ContentError> ReadComponents(const Value& v, const std::string& path,
                                               ObjectDesc& out) {
        // Appends to what is there, as ReadNodes needs for a node that already has components. A
        // missing list adds nothing and is no error.
        const Value* comps = v.Find("components");
        if (!comps) return std::nullopt;
        if (!comps->IsArray()) return Error(path + "/components", "a list of components");
        for (size_t i = 0; i < comps->AsArray().size(); ++i) {
            ComponentDesc c;
            if (auto e =
                    ReadComponent(comps->AsArray()[i], fmt::format("{}/components/{}", path, i), c))
                return e;
            out.components.push_back(std::move(c));
        }
        return std::nullopt;
    }

    // Components whose type adds to the object (a model's nodes), from `first` on.
    std::optional<ContentError> Expand(ObjectDesc& out, size_t first = 0) {
        for (size_t i = first; i < out.components.size(); ++i) {
            const ObjectExpander::Expand* expand =
                ObjectExpander::Find(out.components[i].type->name);
            if (!expand) continue;
            if (auto e = (*expand)(out, out.components[i])) {
                // The expander is not given the file's name, so it is filled in here.
                e->file = _file;
                return e;
            }
        }
        return std::nullopt;
    }

    // "nodes": ids, active flags and components for descendants named by path.
    std::optional<ContentError> ReadNodes(const Value& v, const std::string& path,
                                          ObjectDesc& out) {
        if (!v.IsArray()) return Error(path, "a list of nodes {\"node\": \"Path\", ...}");
        // Entries are applied in order, so a later one can name a node that the components of an
        // earlier one brought in.
        for (size_t i = 0; i < v.AsArray().size(); ++i) {
            const Value& item = v.AsArray()[i];
            const std::string at = fmt::format("{}/{}", path, i);
            if (!item.IsObject()) return Error(at, "a node {\"node\": \"Path\", ...}");
            for (const auto& [key, value] : item.AsObject())
                if (key != "node" && key != "id" && key != "active" && key != "components")
                    return Error(at + "/" + EscapePointer(key),
                                 "no such key (known: node, id, active, components)");
            const Value* nodePath = item.Find("node");
            if (!nodePath || !nodePath->IsString() || nodePath->AsString().empty())
                return Error(at + "/node", "the path of a node below this object");
            // The search starts at the children of `out`: for a child "Body" with a child "Arm"
            // the path is "Body/Arm", without the name of `out` itself.
            ObjectDesc* node = FindOwnDescendant(out, nodePath->AsString());
            if (!node)
                return Error(at + "/node",
                             fmt::format("a node below this object (no node \"{}\"; its children: "
                                         "{})",
                                         nodePath->AsString(), ChildNames(out)));
            if (const Value* id = item.Find("id")) {
                if (!id->IsInt() && !id->IsString())
                    return Error(at + "/id", "an integer or string id");
                if (!node->id.IsNull())
                    return Error(at + "/id",
                                 "a node that has no id yet (it has " + node->id.ToJson() + ")");
                if (auto e = ClaimId(*id, at + "/id")) return e;
                node->id = *id;
            }
            if (const Value* active = item.Find("active"))
                if (auto e = ReadTyped(*active, at + "/active", node->active)) return e;
            if (node->templateDesc && item.Find("components"))
                return Error(at + "/components",
                             "no components on a template instance (override its template's "
                             "components where the instance is written)");
            // Marks where the new components begin, so that older ones, already expanded, do not
            // add their nodes again. With two present and one added, Expand starts at index 2.
            const size_t added = node->components.size();
            if (auto e = ReadComponents(item, at, *node)) return e;
            if (auto e = Expand(*node, added)) return e;
        }
        return std::nullopt;
    }

    // Component fields a template instance sets on its copy.
    std::optional<ContentError> ReadOverrides(const Value& v, const std::string& path,
                                              ObjectDesc& out) {
        if (!v.IsArray()) return Error(path, "a list of component overrides");
        const ObjectDesc& root = Effective(out);
        for (size_t i = 0; i < v.AsArray().size(); ++i) {
            const std::string at = fmt::format("{}/{}", path, i);
            // A copy, because "child" has to be removed before ReadComponent sees the entry and
            // refuses it as an unknown field.
            Value item = v.AsArray()[i];
            ObjectDesc::ComponentOverride o;
            const ObjectDesc* target = &root;
            if (item.IsObject()) {
                if (const Value* child = item.Find("child")) {
                    if (!child->IsString() || child->AsString().empty())
                        return Error(at + "/child",
                                     "the path of a descendant of the template's root");
                    // Copied before the erase_if below, which invalidates `child`.
                    o.child = child->AsString();
                    target = FindDescendant(root, o.child);
                    if (!target)
                        return Error(at + "/child",
                                     fmt::format("a descendant of the template's root (no \"{}\"; "
                                                 "its children: {})",
                                                 o.child, ChildNames(root)));
                    // The descendant may be an instance itself; its components are then found in
                    // its own template.
                    target = &Effective(*target);
                    auto& members = item.AsObject();
                    std::erase_if(members, [](const auto& m) { return m.first == "child"; });
                }
                // Records that the entry gave the key, which o.component.enabled alone does not
                // show. A value that is not a bool is left for ReadComponent to refuse.
                if (const Value* enabled = item.Find("enabled"); enabled && enabled->IsBool())
                    o.enabled = enabled->AsBool();
            }
            if (auto e = ReadComponent(item, at, o.component)) return e;
            if (!HasComponent(*target, *o.component.type))
                return Error(at + "/type",
                             fmt::format("a component type of the template's {} (it has no {})",
                                         o.child.empty() ? "root" : "\"" + o.child + "\"",
                                         o.component.type->name));
            out.componentOverrides.push_back(std::move(o));
        }
        return std::nullopt;
    }

    // A component of a derived type counts too, so an override may name a concrete base of the
    // type that the template uses.
    static bool HasComponent(const ObjectDesc& o, const TypeInfo& type) {
        const auto& registry = ComponentRegistry::Instance();
        for (const auto& c : o.components)
            if (registry.IsA(*c.type, type.name)) return true;
        return false;
    }

    std::optional<ContentError> ReadTemplate(const Value& v, const std::string& path,
                                             ObjectDesc& out) {
        if (!v.IsString() || v.AsString().empty())
            return Error(path, "the name of a template in content/templates");
        const std::string& name = v.AsString();
        // front() needs the test for an empty name above. ".." is refused anywhere in the name, so
        // also in "a..b", while a subfolder as in "props/lamp" is accepted.
        if (name.find("..") != std::string::npos || name.front() == '/')
            return Error(path, "a template name inside content/templates");
        const std::string file = (std::filesystem::path(_templateDir) / (name + ".json")).string();
        auto cached = _cache.byPath.find(file);
        if (cached == _cache.byPath.end()) {
            // A file stays in `loading` while its content is read. If A uses B and B uses A, the
            // Reader for B finds A here, and the error names B's file.
            if (_cache.loading.count(file))
                return Error(path, "a template that does not contain itself");
            _cache.loading.insert(file);
            auto desc = std::make_shared<SceneDesc>();
            std::ifstream in(file);
            if (!in) {
                // Each way out after the insert has to take the file out again; otherwise the next
                // attempt would be refused as a template that contains itself.
                _cache.loading.erase(file);
                return Error(path, "an existing template (cannot open " + file + ")");
            }
            std::stringstream text;
            text << in.rdbuf();
            Value root;
            std::string parseError;
            if (!Value::FromJson(text.str(), root, parseError)) {
                _cache.loading.erase(file);
                return ContentError{file, "/", "valid JSON (" + parseError + ")"};
            }
            // The inner Reader has its own _ids, so ids need to be unique only within the
            // template, and its errors carry the template's file. Nested templates are read the
            // same way.
            Reader inner(file, _templateDir, _cache);
            auto e = inner.ReadScene(root, *desc);
            _cache.loading.erase(file);
            if (e) return e;
            // Effective and the code below take objects.front(), so a template with no root or
            // several must not enter the cache. A template that fails is not stored and is read
            // again at its next use.
            if (desc->objects.size() != 1)
                return ContentError{file, "/objects", "exactly one root object in a template"};
            cached = _cache.byPath.emplace(file, std::move(desc)).first;
        }
        out.templateDesc = cached->second;
        // If this root is an instance itself, its values were merged when it was read, so one
        // level is enough. An instance that gives just "position" keeps it and takes name, active,
        // tag, layer, rotation and scale from here.
        const ObjectDesc& root = cached->second->objects.front();
        // Start from the template's values; the instance's own keys (already read) win.
        if (!out.overrides.name) out.name = root.name;
        if (!out.overrides.active) out.active = root.active;
        if (!out.overrides.tag) out.tag = root.tag;
        if (!out.overrides.layer) out.layer = root.layer;
        if (!out.overrides.position) out.position = root.position;
        if (!out.overrides.rotation) out.rotation = root.rotation;
        if (!out.overrides.scale) out.scale = root.scale;
        return std::nullopt;
    }

    // Checks an entry against its registered type and keeps the fields as JSON values. For an
    // override, `out.fields` therefore holds just the fields that the instance changes.
    std::optional<ContentError> ReadComponent(const Value& v, const std::string& path,
                                              ComponentDesc& out) {
        out.jsonPath = path;
        if (!v.IsObject()) return Error(path, "a component {\"type\": \"Name\", fields...}");
        const Value* type = v.Find("type");
        if (!type || !type->IsString()) return Error(path + "/type", "the component's type name");
        const auto& registry = ComponentRegistry::Instance();
        out.type = registry.Find(type->AsString());
        if (!out.type)
            return Error(path + "/type",
                         fmt::format("a registered component type, not \"{}\"", type->AsString()));
        if (!out.type->create)
            return Error(
                path + "/type",
                fmt::format("a concrete component type (\"{}\" is abstract)", type->AsString()));
        if (type->AsString() == "Transform")
            return Error(path + "/type",
                         "a component other than Transform (set position, rotation and scale on "
                         "the object)");
        for (const auto& [key, value] : v.AsObject()) {
            if (key == "type") continue;
            const std::string at = path + "/" + EscapePointer(key);
            if (key == "enabled") {
                if (!value.IsBool()) return Error(at, "true or false");
                out.enabled = value.AsBool();
                continue;
            }
            const FieldInfo* field = registry.FindField(*out.type, key);
            if (!field)
                return Error(
                    at, fmt::format("a field of {} (it has no field \"{}\")", out.type->name, key));
            // This covers the form of the value. Whether a reference names a known object is left
            // to CheckReferences, which uses the path stored with the field for its error.
            std::string e = field->check(value);
            if (!e.empty()) return Error(at, e);
            out.fields.push_back({field, value, at});
        }
        return std::nullopt;
    }

    // Every reference names an object of this file.
    std::optional<ContentError> CheckReferences(const SceneDesc& desc) {
        // Finds the object for a reference that also gives a node path. The pointers go into
        // `desc`, which must not change during the check.
        std::map<std::string, const ObjectDesc*> byId;
        // A std::function, since a lambda held by auto cannot call itself by name. It does not
        // enter templates, so their ids are unknown to this file.
        std::function<void(const ObjectDesc&)> index = [&](const ObjectDesc& o) {
            if (!o.id.IsNull()) byId[o.id.ToJson()] = &o;
            for (const auto& child : o.children) index(child);
        };
        for (const auto& o : desc.objects) index(o);
        // The description has no live objects yet, so ObjectFor and ComponentFor give nullptr;
        // Knows and KnowsNode answer from the ids.
        struct IdSet : RefResolver {
            const std::set<std::string>* ids;
            const std::map<std::string, const ObjectDesc*>* byId;
            SceneObject* ObjectFor(const Value&) const override { return nullptr; }
            Component* ComponentFor(const Value&, const std::string&) const override {
                return nullptr;
            }
            bool Knows(const Value& id) const override {
                // A handle id stands for a live object outside the file, as SceneWriter gives with
                // keepExternal. It is known if that object can still be found.
                if (detail::IsHandleId(id)) return detail::ObjectForHandleId(id) != nullptr;
                return ids->count(id.ToJson()) != 0;
            }
            bool KnowsNode(const Value& id, const std::string& path) const override {
                if (detail::IsHandleId(id)) {
                    const SceneObject* o = detail::ObjectForHandleId(id);
                    return o && o->GetTransform().Find(path);
                }
                auto it = byId->find(id.ToJson());
                // FindDescendant enters templates, so a reference can reach a node inside an
                // instance through the instance's id and a path.
                return it != byId->end() && FindDescendant(*it->second, path);
            }
        } known;
        known.ids = &_ids;
        known.byId = &byId;
        std::optional<ContentError> error;
        std::function<void(const ObjectDesc&)> visit = [&](const ObjectDesc& o) {
            for (const auto& c : o.components)
                for (const auto& f : c.fields) {
                    // Tested before each field, so the first error is not overwritten by a later
                    // one.
                    if (error) return;
                    std::string e = f.field->checkRefs(f.value, known);
                    if (!e.empty()) error = Error(f.jsonPath, e);
                }
            // Override values are written in this file and use its ids. The template's own fields
            // were checked by its own Reader against the template's ids.
            for (const auto& over : o.componentOverrides)
                for (const auto& f : over.component.fields) {
                    if (error) return;
                    std::string e = f.field->checkRefs(f.value, known);
                    if (!e.empty()) error = Error(f.jsonPath, e);
                }
            for (const auto& child : o.children) visit(child);
        };
        for (const auto& o : desc.objects) visit(o);
        return error;
    }

    std::string _file;
    std::string _templateDir;
    TemplateCache& _cache;
    std::set<std::string> _ids;
};

TemplateCache& SharedCache() {
    static TemplateCache cache;
    return cache;
}

}  // namespace

// Makes later reads load templates from disk again. Scenes already read keep theirs through
// shared_ptr, and `loading` needs no clearing because ReadTemplate removes its own entries.
void SceneFile::ForgetTemplates() {
    SharedCache().byPath.clear();
}

// `fileLabel` is text for errors and out.file; no file is opened by it. A new Reader per call
// keeps the ids of different scenes apart.
std::optional<ContentError> SceneFile::FromValue(const Value& root, const std::string& fileLabel,
                                                 SceneDesc& out, const std::string& templateDir) {
    Reader reader(fileLabel, templateDir, SharedCache());
    return reader.ReadScene(root, out);
}

std::optional<ContentError> SceneFile::Parse(const std::string& text, const std::string& fileLabel,
                                             SceneDesc& out, const std::string& templateDir) {
    Value root;
    std::string parseError;
    if (!Value::FromJson(text, root, parseError))
        return ContentError{fileLabel, "/", "valid JSON (" + parseError + ")"};
    return FromValue(root, fileLabel, out, templateDir);
}

std::optional<ContentError> SceneFile::Read(const std::string& path, SceneDesc& out,
                                            const std::string& templateDir) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ContentError{path, "/", "a readable scene file (it cannot be opened)"};
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, out, templateDir);
}

}  // namespace engine
