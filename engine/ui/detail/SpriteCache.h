#pragma once
// Internal: sprites of one world, read from content/ once and uploaded to GL when first drawn.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Image.h"

namespace engine::ui::detail {

class SpriteCache {
public:
    ~SpriteCache();

    // The sprite's size in pixels; zero when it cannot be read (logged once, naming `who`).
    glm::vec2 Size(const std::string& path, const std::string& who);
    // Its GL texture (uploaded now if need be), 0 when it cannot be read or there is no GL.
    unsigned Texture(const std::string& path, const std::string& who, bool hasGl);
    // Deletes the GL textures (with the context current); they are uploaded again when needed.
    void ReleaseTextures();

private:
    struct Entry {
        bool failed = false;
        engine::Image pixels;
        unsigned texture = 0;
    };
    Entry& Load(const std::string& path, const std::string& who);
    std::map<std::string, Entry> _entries;
};

}  // namespace engine::ui::detail
