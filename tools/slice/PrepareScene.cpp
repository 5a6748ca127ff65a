/*
 * Sets up one object of a scene file for cutting and writes the result back into that file. The
 * scene is held twice: as a JSON document, which is edited and written, and as a loaded world,
 * where GenerateSlicable does its work on the real object. The component types before and after
 * that step are compared, and the difference is carried over into the object's JSON description.
 * The new text goes to a temporary file, must load in a fresh world, and replaces the scene only
 * after the old text has been saved as a backup.
 */
#include "tools/slice/PrepareScene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "props/GenerateSlicable.h"
#include "tools/slice/JsonLayout.h"
#include "tools/slice/SliceTool.h"

namespace slicetool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: bladeline-slice --prepare SCENE.json OBJECT [--mat COLOR] [--content DIR]";
constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kTempSuffix = ".prepare-tmp";

struct PrepareArguments {
    std::string scene;
    std::string object;
    std::string content = BLADELINE_SOURCE_CONTENT;
    engine::Value matColor;  // null: the set-up aid's own
};

std::string ParsePrepareArguments(const std::vector<std::string>& args, PrepareArguments& parsed) {
    std::vector<std::string> positional;
    // The first argument is --prepare itself, so reading starts at the second.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--mat" || arg == "--content") {
            if (i + 1 >= args.size()) return fmt::format("{} needs a value", arg);
            // The value is taken whatever it looks like, even with a leading dash, and the loop
            // then moves past it.
            const std::string& value = args[++i];
            if (arg == "--content") {
                parsed.content = value;
            } else if (std::string e = engine::CheckColorValue(value); !e.empty()) {
                return fmt::format("--mat: '{}' is not a colour ({})", value, e);
            } else {
                parsed.matColor = value;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone dash is not an option and counts as a positional argument.
            return fmt::format("unknown option: {}", arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return "--prepare needs a scene file and an object";
    parsed.scene = positional[0];
    parsed.object = positional[1];
    return "";
}

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // The input's own state is checked, not the buffer's: an empty file makes the insertion fail
    // in the buffer, but it was read all the same.
    return in.good() || in.eof();
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // If the file did not open, this write and the flush do nothing and the stream stays failed,
    // so the one check at the end covers opening, writing and flushing.
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

// The description of the object named by `wanted` (an id, a name or a path of names), searched
// depth first like the world's FindObject; `path` gets its path of names.
engine::Value* FindDescription(engine::Value& objects, const std::string& wanted,
                               const std::string& prefix, std::string& path) {
    if (!objects.IsArray()) return nullptr;
    for (engine::Value& object : objects.AsArray()) {
        if (!object.IsObject()) continue;
        const engine::Value* name = object.Find("name");
        const engine::Value* id = object.Find("id");
        // An object without a name goes by Object, in its own match and in the paths of its
        // children.
        const std::string own = name && name->IsString() ? name->AsString() : "Object";
        const std::string here = prefix.empty() ? own : prefix + "/" + own;
        // A numeric id is compared as decimal text, so the argument 12 matches both the number 12
        // and the string "12".
        const bool idMatches = id && (id->IsInt() ? std::to_string(id->AsInt()) == wanted
                                                  : id->IsString() && id->AsString() == wanted);
        // Below the top level an object answers to its id or its full path: Arm under Body is
        // found as Body/Arm. The first match in file order wins.
        if (idMatches || here == wanted || (prefix.empty() && own == wanted)) {
            path = here;
            return &object;
        }
        // The caller edits the result in place, so the constness that Find adds is removed. The
        // pointer leads into the document and holds only while the arrays around it are not
        // changed.
        if (engine::Value* children = const_cast<engine::Value*>(object.Find("children")))
            if (engine::Value* found = FindDescription(*children, wanted, here, path)) return found;
    }
    return nullptr;
}

// Lists one name per component, so two of a type appear twice. The transform is left out and thus
// never counts as added or removed.
std::vector<std::string> ComponentTypes(const engine::SceneObject& object) {
    std::vector<std::string> types;
    for (const auto& c : object.Components())
        if (c.get() != &object.GetTransform()) types.push_back(c->TypeName());
    return types;
}

// `from` without one occurrence of each of `minus`.
std::vector<std::string> Without(std::vector<std::string> from,
                                 const std::vector<std::string>& minus) {
    // Repeated names are counted, not merged: A, A, B without A leaves A, B.
    for (const std::string& m : minus)
        if (auto it = std::find(from.begin(), from.end(), m); it != from.end()) from.erase(it);
    return from;
}

// A component as a scene file entry: its type and the fields that differ from a new one's.
engine::Value ComponentEntry(const engine::Component& component) {
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    const engine::TypeInfo* type = registry.FindFor(component);
    engine::Value entry = engine::Value::MakeObject({{"type", type->name}});
    const engine::NoIdWriter noIds;
    // A newly created component supplies the default values to compare with.
    const std::unique_ptr<engine::Component> fresh = type->create();
    for (const engine::FieldInfo* field : registry.AllFields(*type)) {
        engine::Value value = field->write(component, noIds);
        // Both sides go through the same writer, so equal fields give equal values and only real
        // differences reach the file.
        if (!(value == field->write(*fresh, noIds))) entry.Set(field->name, std::move(value));
    }
    // Written only when false, so an entry without it stands for an enabled component.
    if (!component.Enabled()) entry.Set("enabled", false);
    return entry;
}

const engine::Component* NthOfType(const engine::SceneObject& object, const std::string& type,
                                   int n) {
    // n counts from 0 and drops with each component of the type. Null is returned when there are
    // not that many.
    for (const auto& c : object.Components())
        if (c->TypeName() == type && n-- == 0) return c.get();
    return nullptr;
}

// Rewrites the description's component list after the set-up: entries of removed components
// go, the ObjectSlicer's cut-face material is the set-up's, and added components are appended.
void UpdateComponents(engine::Value& description, const engine::SceneObject& object,
                      const std::vector<std::string>& removed,
                      const std::vector<std::string>& added, const engine::Value& cutMaterial) {
    // Works on a copy of the list, or on an empty one if the object has none. The description
    // changes only at the end.
    engine::Value entries = description.Find("components") ? *description.Find("components")
                                                           : engine::Value(engine::Value::Array{});
    engine::Value::Array kept;
    std::vector<std::string> toRemove = removed;
    for (engine::Value& entry : entries.AsArray()) {
        const engine::Value* type = entry.Find("type");
        const std::string name = type && type->IsString() ? type->AsString() : "";
        // Each removed type takes out one entry, the first in the file, and is then struck off.
        // With two entries of a type and one removal, the second entry stays.
        if (auto it = std::find(toRemove.begin(), toRemove.end(), name); it != toRemove.end()) {
            toRemove.erase(it);
            continue;
        }
        // Entries that stay are moved over unchanged, so fields the designer wrote are kept even
        // where they equal the defaults.
        kept.push_back(std::move(entry));
    }
    // The k-th added component of a type is the one after those the file already lists.
    std::map<std::string, int> next;
    for (const std::string& type : added) {
        // Counted once per type, before any of that type is appended. If the file keeps one
        // BoxCollider and two were added, the count starts at 1 and the object's second and third
        // are written. This relies on added components standing behind the loaded ones.
        if (!next.count(type))
            next[type] = static_cast<int>(
                std::count_if(kept.begin(), kept.end(), [&](const engine::Value& e) {
                    const engine::Value* t = e.Find("type");
                    return t && t->IsString() && t->AsString() == type;
                }));
        if (const engine::Component* c = NthOfType(object, type, next[type]++))
            kept.push_back(ComponentEntry(*c));
    }
    // Runs after the additions, so it reaches an ObjectSlicer that was already in the file as well
    // as one just appended.
    for (engine::Value& entry : kept)
        if (const engine::Value* type = entry.Find("type");
            type && type->IsString() && type->AsString() == "ObjectSlicer")
            entry.Set("defaultCutMaterial", cutMaterial);
    description.Set("components", engine::Value(std::move(kept)));
}

// The cut-face material as the designer wrote it: --mat, else the file's own GenerateSlicable
// entry, else the set-up aid's default.
engine::Value CutMaterialAsWritten(const engine::Value& description, const PrepareArguments& parsed,
                                   const engine::Material& mat) {
    // The written form is preferred to the loaded material, so the file repeats the colour as it
    // was given instead of a converted one.
    if (!parsed.matColor.IsNull()) return engine::Value::MakeObject({{"color", parsed.matColor}});
    if (const engine::Value* entries = description.Find("components");
        entries && entries->IsArray())
        for (const engine::Value& entry : entries->AsArray())
            if (const engine::Value* type = entry.Find("type");
                type && type->IsString() && type->AsString() == "GenerateSlicable")
                if (const engine::Value* written = entry.Find("mat")) return *written;
    return engine::FieldCodec<engine::Material>::Write(mat, engine::NoIdWriter());
}

// Loads a scene file into a fresh world; "" or the content error.
std::string CheckLoads(const std::string& path, const std::string& content) {
    engine::World world;
    world.Scenes().SetContentRoot(content);
    if (world.Scenes().LoadNow(path, -1)) return "";
    const auto& error = world.Scenes().LastError();
    return error ? error->ToString() : path + ": does not read";
}

}  // namespace

// Nothing is written before the temporary file, so every earlier return leaves the disk as it was.
// Wrong arguments, scenes or objects return kExitBadInput, and failures from the temporary file on
// return kExitWriteFailed.
int RunPrepare(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PrepareArguments parsed;
    if (std::string e = ParsePrepareArguments(args, parsed); !e.empty()) {
        err << "bladeline-slice: " << e << "\n" << kUsage << "\n";
        return kExitBadInput;
    }
    // The original text is kept to the end: it shows whether anything changed, and it becomes the
    // backup.
    std::string text;
    if (!ReadText(parsed.scene, text)) {
        err << "bladeline-slice: " << parsed.scene << ": cannot be read\n";
        return kExitBadInput;
    }
    engine::Value document;
    std::string jsonError;
    if (!engine::Value::FromJson(text, document, jsonError)) {
        err << "bladeline-slice: " << parsed.scene << ": not JSON: " << jsonError << "\n";
        return kExitBadInput;
    }

    engine::World world;
    world.Scenes().SetContentRoot(parsed.content);
    if (!world.Scenes().LoadNow(parsed.scene, -1)) {
        err << "bladeline-slice: " << world.Scenes().LastError()->ToString() << "\n";
        return kExitBadInput;
    }
    std::string path;
    // The description found here is part of the document, so the edit in UpdateComponents shows up
    // when the document is laid out.
    engine::Value* objects = const_cast<engine::Value*>(document.Find("objects"));
    engine::Value* description =
        objects ? FindDescription(*objects, parsed.object, "", path) : nullptr;
    if (!description) {
        err << "bladeline-slice: " << parsed.scene << ": no object '" << parsed.object << "'\n";
        return kExitBadInput;
    }
    // Checked before the object is touched, so a template instance is refused without any change.
    if (const engine::Value* tmpl = description->Find("template")) {
        err << "bladeline-slice: " << parsed.scene << ": '" << path
            << "' is an instance of the template " << tmpl->ToJson()
            << ": prepare the template's own file\n";
        return kExitBadInput;
    }
    // The lookup uses the path found in the file, not the argument, so an object given by its id
    // is looked up by its names here.
    engine::SceneObject* object = world.FindObject(path);
    if (!object) {
        err << "bladeline-slice: " << parsed.scene << ": '" << path
            << "' is inactive in the file: activate it to prepare it\n";
        return kExitBadInput;
    }

    // Taken before GenerateSlicable is added below. If that helper is added here and gone after
    // Gen, it is in neither list. If the file had it and Gen removes it, it counts as removed.
    const std::vector<std::string> before = ComponentTypes(*object);
    auto* setup = object->GetComponent<GenerateSlicable>();
    if (!setup) setup = object->AddComponent<GenerateSlicable>();
    // The colour has to be in place before Gen runs, since Gen works from the component's
    // settings.
    if (!parsed.matColor.IsNull())
        engine::FieldCodec<engine::Material>::Read(
            setup->mat, engine::Value::MakeObject({{"color", parsed.matColor}}),
            engine::NoRefResolver());
    // Read before Gen, so it does not depend on the set-up component still existing afterwards,
    // and while the description still has its GenerateSlicable entry.
    const engine::Value cutMaterial = CutMaterialAsWritten(*description, parsed, setup->mat);
    setup->Gen();
    const std::vector<std::string> after = ComponentTypes(*object);
    const std::vector<std::string> removed = Without(before, after);
    const std::vector<std::string> added = Without(after, before);

    UpdateComponents(*description, *object, removed, added, cutMaterial);
    const std::string prepared = LayOutJson(document);
    // The texts are compared, not the values, so a file with the right components but another
    // layout is still rewritten.
    if (prepared == text) {
        out << "'" << path << "' is ready for cutting already; " << parsed.scene
            << " is unchanged\n";
        return kExitOk;
    }
    // The temporary file lies beside the scene, so the rename stays within one directory and need
    // not cross file systems.
    const std::string temp = parsed.scene + kTempSuffix;
    const std::string backup = parsed.scene + kBackupSuffix;
    if (!WriteText(temp, prepared)) {
        err << "bladeline-slice: " << temp << ": cannot be written\n";
        return kExitWriteFailed;
    }
    // The temporary file is loaded from disk, which tests the very bytes that will replace the
    // scene.
    if (std::string e = CheckLoads(temp, parsed.content); !e.empty()) {
        fs::remove(temp);
        err << "bladeline-slice: the prepared file would not read (" << e << "); " << parsed.scene
            << " is left as it was\n";
        return kExitWriteFailed;
    }
    std::error_code ec;
    // The order matters: the backup is written first, and if that fails the rename is not tried,
    // so the scene keeps its old text. The comma makes the error code of the rename the second
    // condition. An earlier backup is overwritten.
    if (!WriteText(backup, text) || (fs::rename(temp, parsed.scene, ec), ec)) {
        fs::remove(temp);
        err << "bladeline-slice: " << parsed.scene << ": cannot be replaced\n";
        return kExitWriteFailed;
    }
    // An empty list reads as nothing, so the report stays a full sentence when no component was
    // added or removed.
    auto list = [](const std::vector<std::string>& names) {
        return names.empty() ? std::string("nothing") : fmt::format("{}", fmt::join(names, ", "));
    };
    out << "prepared '" << path << "' in " << parsed.scene << ": added " << list(added)
        << "; removed " << list(removed) << "; cut faces " << cutMaterial.ToJson()
        << "; the previous file is " << backup << "\n";
    return kExitOk;
}

}  // namespace slicetool
