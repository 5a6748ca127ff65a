/*
 * Maps a sprite path to its decoded pixels and, once drawn, its GL texture. Size and Texture both
 * go through Load, so whichever comes first reads the file. The pixels stay in memory after the
 * upload, which lets Texture rebuild a released texture without reading the file again.
 */
#include "engine/ui/detail/SpriteCache.h"

#include <GL/gl.h>

#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace engine::ui::detail {

SpriteCache::~SpriteCache() {
    // Deleting textures needs a GL context, so without a main window the names are simply dropped.
    if (Window::Main()) ReleaseTextures();
}

SpriteCache::Entry& SpriteCache::Load(const std::string& path, const std::string& who) {
    auto it = _entries.find(path);
    if (it != _entries.end()) return it->second;
    // The entry is stored before the read, so a failed sprite is remembered too and neither
    // retried nor logged again. References to map entries stay valid as others are added.
    Entry& entry = _entries[path];
    std::string error;
    if (!engine::Image::Load(engine::Image::ContentPath(path), entry.pixels, error)) {
        entry.failed = true;
        Log::Error(who + ": cannot read the sprite \"" + path + "\": " + error);
    }
    return entry;
}

glm::vec2 SpriteCache::Size(const std::string& path, const std::string& who) {
    const Entry& e = Load(path, who);
    if (e.failed) return glm::vec2(0.0f);
    return {static_cast<float>(e.pixels.width), static_cast<float>(e.pixels.height)};
}

unsigned SpriteCache::Texture(const std::string& path, const std::string& who, bool hasGl) {
    Entry& e = Load(path, who);
    if (e.failed || !hasGl) return 0;
    if (e.texture) return e.texture;
    // The caller's 2D texture binding is saved here and put back after the upload.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, e.pixels.width, e.pixels.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, e.pixels.rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    e.texture = texture;
    return texture;
}

void SpriteCache::ReleaseTextures() {
    for (auto& [path, e] : _entries) {
        if (!e.texture) continue;
        GLuint texture = e.texture;
        glDeleteTextures(1, &texture);
        e.texture = 0;
    }
}

}  // namespace engine::ui::detail
