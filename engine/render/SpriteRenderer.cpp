#include "engine/render/SpriteRenderer.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/detail/LiveList.h"

namespace engine {

void SpriteRenderer::Awake() {
    // Checked here so a wrong path shows up in headless runs too, not only when drawing.
    if (sprite.empty()) return;
    const std::string path = Image::ContentPath(sprite);
    if (!Image::Exists(path))
        Log::Error("SpriteRenderer on '" + GetObject().Name() + "': no image file " + path);
}

void SpriteRenderer::OnEnable() {
    detail::LiveList<SpriteRenderer>::Add(this);
}
void SpriteRenderer::OnDisable() {
    detail::LiveList<SpriteRenderer>::Remove(this);
}

}  // namespace engine

using engine::SpriteRenderer;
BL_REGISTER_COMPONENT(SpriteRenderer, t) {
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("size", &SpriteRenderer::size);
}
