#pragma once
// Sprite: a picture for an Image, a PNG file under content/ named by its path there
// ("ui/joystick_ring.png"). A value: copy it freely; the pixels are loaded once per world when
// first drawn. Scene files write it as the path string ("" or null for none).

#include <string>

#include "engine/content/FieldCodec.h"

namespace engine::ui {

struct Sprite {
    std::string path;

    Sprite() = default;
    explicit Sprite(std::string p) : path(std::move(p)) {}
    bool Empty() const { return path.empty(); }
    bool operator==(const Sprite&) const = default;
};

}  // namespace engine::ui

namespace engine {

template <>
struct FieldCodec<ui::Sprite> {
    static std::string Check(const Value& v) {
        return v.IsNull() || v.IsString()
                   ? ""
                   : "a sprite: the path of a PNG file under content/, or null";
    }
    static void Read(ui::Sprite& f, const Value& v, const RefResolver&) {
        f.path = v.IsString() ? v.AsString() : std::string();
    }
    static Value Write(const ui::Sprite& f, const RefWriter&) {
        return f.path.empty() ? Value() : Value(f.path);
    }
};

}  // namespace engine
