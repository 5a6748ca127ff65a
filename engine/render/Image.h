#pragma once
// Image: RGBA pixels in memory, rows from the top; PNG reading and writing (screenshots).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), y from the top; asserts it is inside.
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }

    // Reads a PNG (or any format stb_image reads); false with `error` naming the file.
    static bool Load(const std::string& path, Image& out, std::string& error);
    // Writes an RGB PNG (alpha dropped); false with `error` naming the file.
    bool WritePng(const std::string& path, std::string& error) const;

    // A path under the current world's content folder (as is when absolute).
    static std::string ContentPath(const std::string& relative);
    static bool Exists(const std::string& path);
};

}  // namespace engine
