#pragma once
// Physics layers: 32 named layers (an object's SceneObject::Layer()), the matrix saying which
// pairs of layers collide, and the query defaults. The names and the matrix are project
// content, read from content/physics/layers.json when the physics system starts:
//
//   {"layers": ["Default", "TransparentFX", "IgnoreRaycast", "", ...],   up to 32 names by index
//    "ignore": [["Player", "Sword"], ...],                               pairs that never collide
//    "queriesHitTriggers": true,                                         the global query setting
//    "gravity": [0, -9.81, 0]}                                           m/s^2
//
// Every key is optional; unnamed layers exist but cannot be named in content. The table is
// shared by the whole process (it is a project setting); PhysicsLayers::Current() reads it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/SceneManager.h"

namespace engine {

// A set of layers as a 32-bit mask (bit i = layer i).
struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return {0u}; }
    static constexpr LayerMask Of(int layer) { return {1u << (layer & 31)}; }
    // The mask of the named layers; unknown names are skipped.
    static LayerMask FromNames(std::initializer_list<std::string_view> names);

    constexpr bool Includes(int layer) const {
        return layer >= 0 && layer < 32 && (value >> layer) & 1u;
    }
    bool operator==(const LayerMask&) const = default;
};

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    static PhysicsLayers& Current();

    // The layer's index, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    // "" for an unnamed layer or an index outside 0..31.
    const std::string& LayerToName(int layer) const;
    void SetLayerName(int layer, std::string name);

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // Bits of the layers that collide with `layer`.
    uint32_t CollisionMaskOf(int layer) const { return _collides[static_cast<size_t>(layer & 31)]; }

    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
    const glm::vec3& DefaultGravity() const { return _gravity; }
    void SetDefaultGravity(const glm::vec3& g) { _gravity = g; }

    // Back to the built-in table: layer 0 "Default", 1 "TransparentFX", 2 "IgnoreRaycast",
    // 4 "Water", 5 "UI"; every pair collides; queries hit triggers; gravity (0, -9.81, 0).
    void Reset();
    // Reads a layers file over the built-in table; on error nothing changes and the error
    // names the file, the JSON path and what was expected.
    std::optional<ContentError> LoadFile(const std::string& path);
    std::optional<ContentError> LoadText(const std::string& text, const std::string& fileLabel);

    // Bumped whenever the matrix changes (the physics world re-filters its pairs).
    uint64_t Version() const { return _version; }

private:
    PhysicsLayers() { Reset(); }
    std::array<std::string, kCount> _names;
    std::array<uint32_t, kCount> _collides{};
    bool _queriesHitTriggers = true;
    glm::vec3 _gravity{0, -9.81f, 0};
    uint64_t _version = 1;
};

// Scene files write a mask as an integer or as an array of layer names: ["Player", "Enemy"].
template <>
struct FieldCodec<LayerMask> {
    static std::string Check(const Value& v);
    static void Read(LayerMask& f, const Value& v, const RefResolver&);
    static Value Write(const LayerMask& f, const RefWriter&);
};

}  // namespace engine
