/*
 * Adds the visual and audible feedback of a cut. OnObjectSliced runs on the prop being cut: it
 * plays the sound, throws the sparks, and starts Flash on the CutFlash of each half. From then on
 * each half fades by itself in Update, with `_left` as the time remaining and `_face` as the
 * material to return to.
 */
#include "props/CutFlash.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/slice/SliceableBase.h"
#include "save/ComfortSettings.h"

BL_REGISTER_COMPONENT(CutFlash, t) {
    t.Base<engine::Behaviour>();
    t.Field("flashSeconds", &CutFlash::flashSeconds);
    t.Field("sparkCount", &CutFlash::sparkCount);
}

namespace {

// The sparks: small, pale, falling, and quick enough to leave the prop they start inside.
constexpr float kSparkLifetime = 0.45f;
constexpr float kSparkSpeed = 8.0f;
constexpr float kSparkDrag = 3.0f;
constexpr float kSparkSize = 0.2f;
constexpr float kSparkGravity = 9.0f;
// Must stay above kSparkLifetime, or sparks would vanish in mid-flight.
constexpr float kSparksRemovedAfter = 1.0f;  // seconds, when every spark is gone

}  // namespace

void CutFlash::OnObjectSliced(engine::SceneObject& original, engine::SceneObject& negative,
                              engine::SceneObject& positive) {
    engine::Audio::Play("cut");
    EmitSparks(original);
    if (ComfortSettings::ReduceMotion()) return;
    for (engine::SceneObject* half : {&negative, &positive})
        if (auto* flash = half->GetComponent<CutFlash>()) flash->Flash();
}

// Returns a pointer into the renderer's material list, so callers look it up anew each time and do
// not keep it. Null means there is no face to flash.
engine::Material* CutFlash::CutFace() {
    auto* renderer = GetObject().GetComponent<engine::MeshRenderer>();
    auto* sliceable = GetObject().GetComponent<engine::SliceableBase>();
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (!renderer || !sliceable || sliceable->CapMaterialSlot() < 0) return nullptr;
    const size_t slot = static_cast<size_t>(sliceable->CapMaterialSlot());
    return slot < renderer->materials.size() ? &renderer->materials[slot] : nullptr;
}

void CutFlash::Flash() {
    engine::Material* face = CutFace();
    // Refusing a zero length here also protects Update, which divides by `flashSeconds`.
    if (!face || flashSeconds <= 0) return;
    if (_left <= 0) _face = *face;  // a second cut mid-flash fades back to the same face
    face->color = engine::Color::White();
    face->lit = false;
    _left = flashSeconds;
}

void CutFlash::Update() {
    if (_left <= 0) return;
    _left = std::max(0.0f, _left - engine::Time::UnscaledDeltaTime());
    engine::Material* face = CutFace();
    if (!face) return;
    // Falls from 1 to 0: with 0.18 s in total and 0.09 s left, the face is halfway between white
    // and its own colour.
    const float white = _left / flashSeconds;
    face->color = engine::Color::Lerp(_face.color, engine::Color::White(), white);
    // The clamp above makes the last step land on exactly 0, which restores the original colour
    // and lighting together.
    face->lit = _left > 0 ? false : _face.lit;
}

void CutFlash::EmitSparks(const engine::SceneObject& cut) const {
    if (sparkCount <= 0) return;
    engine::SceneObject& object = cut.GetWorld().CreateObject("Cut Sparks");
    // The sparks get an object of their own, so they do not depend on the prop that was cut.
    object.GetTransform().SetPosition(cut.GetTransform().Position());
    auto* sparks = object.AddComponent<engine::ParticleEffect>();
    sparks->playOnAwake = false;
    sparks->looping = false;
    sparks->emissionRate = 0;
    // A range gives the burst some variety: lifetimes run from 0.27 to 0.45 s, and speeds from 4
    // to 8.
    sparks->lifetime = {kSparkLifetime * 0.6f, kSparkLifetime};
    sparks->speed = {kSparkSpeed * 0.5f, kSparkSpeed};
    sparks->startSize = {kSparkSize * 0.6f, kSparkSize};
    sparks->startColor = engine::Color(1.0f, 0.93f, 0.55f, 1.0f);
    sparks->colorOverLife = {engine::Color::White(), engine::Color(1, 1, 1, 0)};
    sparks->gravity = kSparkGravity;
    sparks->drag = kSparkDrag;
    sparks->additive = false;
    sparks->StopAndClear();  // it started playing as it woke, before these settings
    // With the emission rate at 0, this burst is the effect's sole source of sparks, so it has to
    // follow the clear.
    sparks->Emit(sparkCount);
    object.GetWorld().Destroy(object, kSparksRemovedAfter);
}
