#pragma once
// Material: how a mesh's triangles are coloured.
//
//  color        RGBA as written (drawn in gamma space: a fully lit surface shows this colour);
//               multiplies the mesh's vertex colours and the texture
//  lit          true: lit by the directional light and the ambient light, with shadows;
//               false: drawn in its colour as it is (still fogged)
//  transparent  blended by alpha (color.a times the vertex alpha), drawn after the opaque
//               objects, farthest first, casting no shadow
//  flatShading  one normal per triangle, for faceted low-poly shapes
//  texture      a PNG under the content folder ("" = none), sampled with the mesh's UVs
//
// Scene files write a material as an object with any of these keys:
//   {"color": "#E8574A", "lit": true, "transparent": false, "flatShading": true, "texture": ""}

#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/Color.h"

namespace engine {

struct Material {
    Color color = Color::White();
    bool lit = true;
    bool transparent = false;
    bool flatShading = false;
    std::string texture;

    bool operator==(const Material&) const = default;
};

class CopyMap;

template <>
struct FieldCodec<Material> {
    static std::string Check(const Value& v);
    static void Read(Material& f, const Value& v, const RefResolver&);
    static Value Write(const Material& f, const RefWriter&);
    // The written value reads back as the same material.
    static void Copy(Material& to, const Material& from, const CopyMap&) { to = from; }
};

}  // namespace engine
