#include "props/PieceFader.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"

BL_REGISTER_COMPONENT(PieceFader, t) {
    t.Base<engine::Behaviour>();
    t.Field("lifetime", &PieceFader::lifetime);
    t.Field("fadeTime", &PieceFader::fadeTime);
}

namespace {

constexpr const char* kPiecesLayer = "Pieces";

// The number of material slots the drawn mesh uses.
size_t SlotCount(const engine::MeshRenderer& renderer) {
    const auto mesh = renderer.Mesh();
    size_t slots = 1;
    if (mesh)
        for (const engine::SubMesh& sub : mesh->subMeshes)
            slots = std::max<size_t>(slots, sub.materialIndex + 1);
    return slots;
}

// Turns the renderer's materials transparent at `alpha`; a renderer that draws a model's own
// materials takes copies of them first.
void SetAlpha(engine::MeshRenderer& renderer, float alpha) {
    if (renderer.materials.size() < SlotCount(renderer)) {
        std::vector<engine::Material> own;
        for (uint32_t slot = 0; slot < SlotCount(renderer); ++slot)
            own.push_back(renderer.MaterialFor(slot));
        renderer.materials = std::move(own);
    }
    for (engine::Material& material : renderer.materials) {
        material.color.a = alpha;
        material.transparent = alpha < 1.0f;
    }
}

// The sword passes through this layer (content/physics/layers.json); the physics world takes a
// new layer up at its next step.
void MoveToPiecesLayer(engine::SceneObject& piece) {
    const int layer = engine::PhysicsLayers::Current().NameToLayer(kPiecesLayer);
    if (layer >= 0) piece.SetLayer(layer);
}

}  // namespace

void PieceFader::OnObjectSliced(engine::SceneObject&, engine::SceneObject& negative,
                                engine::SceneObject& positive) {
    Expire(negative);
    Expire(positive);
}

void PieceFader::Expire(engine::SceneObject& piece) const {
    MoveToPiecesLayer(piece);
    piece.GetWorld().Destroy(piece, lifetime);
    auto* renderer = piece.GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    const float fade = std::clamp(fadeTime, 0.0f, lifetime);
    const engine::Ref<engine::MeshRenderer> target(renderer);
    engine::Tweens::FloatValue(
        1.0f, 0.0f, fade,
        [target](float alpha) {
            if (engine::MeshRenderer* r = target.Get()) SetAlpha(*r, alpha);
        },
        renderer)
        .SetEase(engine::Ease::Linear)
        .SetDelay(lifetime - fade);
}
