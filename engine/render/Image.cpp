/*
 * Decodes image files into four-byte pixels and encodes them back as three-byte ones through stb,
 * and resolves content-relative paths. Failures come back as false plus a message that starts with
 * the path. Load does not apply ContentPath itself, so a caller holding a content-relative path
 * resolves it first.
 */
#include "engine/render/Image.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

// stb is compiled here, privately (static), and its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/World.h"

namespace engine {

bool Image::Load(const std::string& path, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb deliver RGBA whatever the file holds; `channels` only receives the file's
    // own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        // `out` is still untouched here, and Exists only picks the wording of the message.
        error = path + ": " +
                (Exists(path) ? std::string("not a readable PNG (") + stbi_failure_reason() + ")"
                              : std::string("no such file"));
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool Image::WritePng(const std::string& path, std::string& error) const {
    if (Empty()) {
        error = path + ": nothing to write (empty image)";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // Pixel 2 is copied from byte 8 to byte 6, leaving its alpha at byte 11 behind.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    // Cleared so that an old errno is not reported as the cause of this failure.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = path + ": cannot be written" +
                (errno ? std::string(" (") + std::strerror(errno) + ")" : "");
        return false;
    }
    return true;
}

std::string Image::ContentPath(const std::string& relative) {
    namespace fs = std::filesystem;
    if (fs::path(relative).is_absolute()) return relative;
    World* world = World::Current();
    const std::string root = world ? world->Scenes().ContentRoot() : std::string();
    return root.empty() ? relative : (fs::path(root) / relative).string();
}

bool Image::Exists(const std::string& path) {
    // The error_code overload reports trouble as false instead of throwing; a folder is false too.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace engine
