/*
 * Keeps the shared table of 32 layer names, the matrix of which layers collide, and the query and
 * gravity defaults, and loads them from JSON. Loading works on a copy that replaces the table once
 * the whole text has passed, so a failed load changes nothing. Layer masks in scene data may be
 * written as names, which are resolved against this table; the names must therefore be in place
 * before such masks are checked or read.
 */
#include "engine/physics/PhysicsLayers.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// LayerToName returns a reference, so its out-of-range answer needs a string that outlives the
// call.
const std::string kNoName;

std::optional<ContentError> Fail(const std::string& file, const std::string& path,
                                 const std::string& what) {
    return ContentError{file, path, what};
}

}  // namespace

// Names that match no layer add no bit. After Reset, "Water" is layer 4 and gives the mask 1 << 4
// = 16.
LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
    LayerMask mask = None();
    for (std::string_view name : names) {
        const int layer = PhysicsLayers::Current().NameToLayer(name);
        if (layer >= 0) mask.value |= 1u << layer;
    }
    return mask;
}

PhysicsLayers& PhysicsLayers::Current() {
    static PhysicsLayers layers;
    return layers;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (_names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
    return layer >= 0 && layer < kCount ? _names[static_cast<size_t>(layer)] : kNoName;
}

void PhysicsLayers::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) _names[static_cast<size_t>(layer)] = std::move(name);
}

// Row a holds one bit per layer b. Both numbers are cut to 0..31, so 32 is read as layer 0.
bool PhysicsLayers::LayersCollide(int a, int b) const {
    return (_collides[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u;
}

// Writes both rows to keep the matrix symmetric, as LayersCollide reads just one of them. Turning
// off the pair 0 and 4 clears bit 4 of row 0 and bit 0 of row 4.
void PhysicsLayers::SetLayersCollide(int a, int b, bool collide) {
    auto set = [&](int x, int y) {
        uint32_t& row = _collides[static_cast<size_t>(x & 31)];
        row = collide ? (row | (1u << (y & 31))) : (row & ~(1u << (y & 31)));
    };
    set(a, b);
    set(b, a);
    // Raised even when the bits did not change, so a new version means a write, not necessarily a
    // difference.
    ++_version;
}

void PhysicsLayers::Reset() {
    _names.fill("");
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[2] = "IgnoreRaycast";
    _names[4] = "Water";
    _names[5] = "UI";
    _collides.fill(0xFFFFFFFFu);
    _queriesHitTriggers = true;
    _gravity = {0, -9.81f, 0};
    ++_version;
}

std::optional<ContentError> PhysicsLayers::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Fail(path, "", "a readable layers file");
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path);
}

std::optional<ContentError> PhysicsLayers::LoadText(const std::string& text,
                                                    const std::string& file) {
    Value root;
    std::string parseError;
    if (!Value::FromJson(text, root, parseError))
        return Fail(file, "", "valid JSON (" + parseError + ")");
    if (!root.IsObject())
        return Fail(file, "", "an object with \"layers\", \"ignore\", \"queriesHitTriggers\"");

    // Starting from a copy lets the trigger setting and gravity keep their present values when the
    // text omits them. Names and the matrix start over, so layers and ignored pairs from an
    // earlier load do not linger.
    PhysicsLayers next = *this;
    next._names.fill("");
    next._names[0] = "Default";
    next._collides.fill(0xFFFFFFFFu);
    for (const auto& [key, value] : root.AsObject()) {
        if (key == "layers") {
            if (!value.IsArray() || value.AsArray().size() > kCount)
                return Fail(file, "/layers", "an array of at most 32 layer names");
            const auto& names = value.AsArray();
            for (size_t i = 0; i < names.size(); ++i) {
                const std::string at = "/layers/" + std::to_string(i);
                if (!names[i].IsString())
                    return Fail(file, at, "a layer name (a string, \"\" for none)");
                const std::string& name = names[i].AsString();
                // A match at the same index is allowed: "Default" is already stored at layer 0 and
                // may be listed there again. For ["A", "A"], the second finds layer 0 instead of 1
                // and fails.
                if (!name.empty() && next.NameToLayer(name) >= 0 &&
                    next.NameToLayer(name) != static_cast<int>(i))
                    return Fail(file, at,
                                "a name no other layer has (\"" + name + "\" is used twice)");
                next._names[i] = name;
            }
        } else if (key == "ignore") {
            // Read after the names, below.
        } else if (key == "queriesHitTriggers") {
            if (!value.IsBool()) return Fail(file, "/queriesHitTriggers", "true or false");
            next._queriesHitTriggers = value.AsBool();
        } else if (key == "gravity") {
            if (FieldCodec<glm::vec3>::Check(value) != "")
                return Fail(file, "/gravity", "a 3-vector [x, y, z]");
            FieldCodec<glm::vec3>::Read(next._gravity, value, NoRefResolver());
        } else {
            // An unknown key rejects the whole text, so a misspelt key is reported rather than
            // skipped.
            return Fail(
                file, "/" + key,
                "one of the keys \"layers\", \"ignore\", \"queriesHitTriggers\", \"gravity\"");
        }
    }
    // Resolved once the loop has stored all the names, so "ignore" may stand before "layers" in
    // the text.
    if (const Value* ignore = root.Find("ignore")) {
        if (!ignore->IsArray()) return Fail(file, "/ignore", "an array of layer-name pairs");
        for (size_t i = 0; i < ignore->AsArray().size(); ++i) {
            const Value& pair = ignore->AsArray()[i];
            const std::string at = "/ignore/" + std::to_string(i);
            if (!pair.IsArray() || pair.AsArray().size() != 2 || !pair.AsArray()[0].IsString() ||
                !pair.AsArray()[1].IsString())
                return Fail(file, at, "a pair of layer names [\"A\", \"B\"]");
            int layers[2];
            for (size_t k = 0; k < 2; ++k) {
                layers[k] = next.NameToLayer(pair.AsArray()[k].AsString());
                if (layers[k] < 0)
                    return Fail(file, at + "/" + std::to_string(k),
                                "a layer named in \"layers\" (not \"" +
                                    pair.AsArray()[k].AsString() + "\")");
            }
            // A pair may name the same layer twice, which stops that layer from colliding with
            // itself.
            next.SetLayersCollide(layers[0], layers[1], false);
        }
    }
    // SetLayersCollide raised the copy's version once per pair; this makes a load count as a
    // single step from the present version.
    next._version = _version + 1;
    *this = next;
    return std::nullopt;
}

std::string FieldCodec<LayerMask>::Check(const Value& v) {
    if (v.IsInt()) {
        const int64_t i = v.AsInt();
        // Accepts both signed and unsigned spellings of 32 bits: -1 and 4294967295 both read as
        // the mask with all bits set.
        return (i >= INT32_MIN && i <= UINT32_MAX) ? "" : "a 32-bit layer mask";
    }
    if (v.IsArray()) {
        for (const Value& name : v.AsArray()) {
            if (!name.IsString()) return "a layer mask: an integer or an array of layer names";
            if (PhysicsLayers::Current().NameToLayer(name.AsString()) < 0)
                return "a layer mask whose names are layers of content/physics/layers.json (\"" +
                       name.AsString() + "\" is not)";
        }
        return "";
    }
    return "a layer mask: an integer or an array of layer names";
}

// Expects a value that Check accepted. An unknown name would give layer -1, which is not a valid
// shift count. An empty array gives an empty mask.
void FieldCodec<LayerMask>::Read(LayerMask& f, const Value& v, const RefResolver&) {
    if (v.IsInt()) {
        f.value = static_cast<uint32_t>(v.AsInt());
        return;
    }
    f.value = 0;
    for (const Value& name : v.AsArray())
        f.value |= 1u << PhysicsLayers::Current().NameToLayer(name.AsString());
}

Value FieldCodec<LayerMask>::Write(const LayerMask& f, const RefWriter&) {
    // Masks are written as a number even if they were read from names. Widening to 64 bits keeps
    // layer 31 positive, 2147483648, which Check accepts.
    return static_cast<int64_t>(f.value);
}

}  // namespace engine
