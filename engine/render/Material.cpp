/*
 * Converts materials to and from content values. Check validates first and returns an empty string
 * or a phrase saying what was expected; Read then takes the value types for granted, and Write
 * produces an object in the same form.
 */
#include "engine/render/Material.h"

namespace engine {
namespace {

constexpr const char* kExpected =
    "a material {\"color\", \"lit\", \"transparent\", \"flatShading\", \"texture\"}";

}  // namespace

std::string FieldCodec<Material>::Check(const Value& v) {
    if (!v.IsObject()) return kExpected;
    for (const auto& [key, value] : v.AsObject()) {
        if (key == "color") {
            if (std::string e = CheckColorValue(value); !e.empty()) return "\"color\" to be " + e;
        } else if (key == "lit" || key == "transparent" || key == "flatShading") {
            if (!value.IsBool()) return "\"" + key + "\" to be true or false";
        } else if (key == "texture") {
            if (!value.IsString()) return "\"texture\" to be a path under the content folder";
        } else {
            // Unknown keys are refused, so a misspelt one cannot silently leave a default in
            // place.
            return std::string(kExpected) + " (unknown key \"" + key + "\")";
        }
    }
    return "";
}

void FieldCodec<Material>::Read(Material& f, const Value& v, const RefResolver&) {
    // Reset first, so absent keys get defaults rather than old values: {"lit": false} gives a
    // white, unlit material.
    f = Material{};
    if (const Value* c = v.Find("color")) f.color = ReadColorValue(*c);
    if (const Value* b = v.Find("lit")) f.lit = b->AsBool();
    if (const Value* b = v.Find("transparent")) f.transparent = b->AsBool();
    if (const Value* b = v.Find("flatShading")) f.flatShading = b->AsBool();
    if (const Value* t = v.Find("texture")) f.texture = t->AsString();
}

Value FieldCodec<Material>::Write(const Material& f, const RefWriter& w) {
    Value out =
        Value::MakeObject({{"color", FieldCodec<Color>::Write(f.color, w)}, {"lit", f.lit}});
    // From here on, keys at their default are left out, because Read restores them.
    if (f.transparent) out.Set("transparent", true);
    if (f.flatShading) out.Set("flatShading", true);
    if (!f.texture.empty()) out.Set("texture", f.texture);
    return out;
}

}  // namespace engine
