/*
 * Simulates a particle effect on the CPU. Step first ages and moves the living particles, then,
 * while emitting, walks through the elapsed time cycle by cycle and spawns from the steady rate
 * and the timed bursts. New particles all pass through Spawn, which enforces the cap and picks
 * direction, speed, life and size at random. Stopping ends only the emission: particles already
 * out keep moving in later steps until their lifetime ends.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/detail/LiveList.h"

namespace engine {
namespace {

constexpr int kMaxParticlesCap = 100000;

// Reads evenly spaced keys at t in 0..1, blending neighbours. With three keys and t = 0.75, x is
// 1.5, so the result is halfway between keys 1 and 2. At t = 1 the index is held at the
// second-to-last key and f becomes 1, which gives the last key without reading past the end.
template <class T>
T Sample(const std::vector<T>& keys, float t, T fallback) {
    if (keys.empty()) return fallback;
    if (keys.size() == 1) return keys[0];
    const float x = std::clamp(t, 0.0f, 1.0f) * float(keys.size() - 1);
    const size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
    const float f = x - float(i);
    if constexpr (std::is_same_v<T, Color>) {
        return Color::Lerp(keys[i], keys[i + 1], f);
    } else {
        return keys[i] + (keys[i + 1] - keys[i]) * f;
    }
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

std::string FieldCodec<FloatRange>::Check(const Value& v) {
    if (detail::FiniteNumber(v) || detail::NumberArray(v, 2)) return "";
    return "a number or a range [min, max]";
}

void FieldCodec<FloatRange>::Read(FloatRange& f, const Value& v, const RefResolver&) {
    if (v.IsArray())
        f = {float(v.AsArray()[0].AsDouble()), float(v.AsArray()[1].AsDouble())};
    else
        f = FloatRange(float(v.AsDouble()));
}

Value FieldCodec<FloatRange>::Write(const FloatRange& f, const RefWriter&) {
    // An equal pair is written as one number, the short form Check also accepts.
    if (f.min == f.max) return double{f.min};
    return Value::MakeArray({double{f.min}, double{f.max}});
}

std::string FieldCodec<ParticleBurst>::Check(const Value& v) {
    constexpr const char* kExpected = "a burst {\"time\": seconds, \"count\": particles}";
    if (!v.IsObject()) return kExpected;
    for (const auto& [key, value] : v.AsObject()) {
        // Negative times and counts fall through to the error, as do unknown keys; a missing key
        // is fine and keeps its default.
        if (key == "time" && detail::FiniteNumber(value) && value.AsDouble() >= 0) continue;
        if (key == "count" && FieldCodec<int>::Check(value).empty() && value.AsInt() >= 0) continue;
        return kExpected;
    }
    return "";
}

void FieldCodec<ParticleBurst>::Read(ParticleBurst& f, const Value& v, const RefResolver&) {
    f = ParticleBurst{};
    if (const Value* t = v.Find("time")) f.time = float(t->AsDouble());
    if (const Value* c = v.Find("count")) f.count = int(c->AsInt());
}

Value FieldCodec<ParticleBurst>::Write(const ParticleBurst& f, const RefWriter&) {
    return Value::MakeObject({{"time", double{f.time}}, {"count", f.count}});
}

void ParticleEffect::Awake() {
    // The seed depends only on the instance id, so the same id repeats the same random sequence.
    _random.Seed(static_cast<uint64_t>(InstanceId()) * 0x9E3779B97F4A7C15ull + 1);
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    // Playing while already emitting changes nothing; after a stop, the cycle starts from zero
    // with earlier particles still alive.
    if (_emitting) return;
    _emitting = true;
    _cycleTime = 0;
    _emitDebt = 0;
    EmitBursts(-1.0f, 0.0f);  // bursts at time 0 go off at once
}

void ParticleEffect::Stop() {
    _emitting = false;
}

void ParticleEffect::StopAndClear() {
    Stop();
    Clear();
}

void ParticleEffect::Clear() {
    _particles.clear();
}

void ParticleEffect::Emit(int count) {
    // Works whether or not the effect is emitting; a zero or negative count spawns nothing.
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleEffect::Detach() {
    GetTransform().SetParent(nullptr, true);
}

float ParticleEffect::SizeAt(float t) const {
    return Sample(sizeOverLife, t, 1.0f);
}
Color ParticleEffect::ColorAt(float t) const {
    return Multiply(startColor, Sample(colorOverLife, t, Color::White()));
}

void ParticleEffect::Spawn() {
    const int cap = std::clamp(maxParticles, 0, kMaxParticlesCap);
    // At the cap new particles are dropped, not queued. Lowering maxParticles removes none that
    // are alive.
    if (static_cast<int>(_particles.size()) >= cap) return;
    const float twoPi = glm::two_pi<float>();
    glm::vec3 dir;
    if (shape == ParticleShape::Cone) {
        // Uniform over the spherical cap within coneAngle of +Y.
        const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
        // Spreading the cosine evenly, not the angle, avoids crowding near the axis. At coneAngle
        // 90, cosMax is 0 and a random 0.25 gives cosT 0.75.
        const float cosT = 1.0f - _random.Value01() * (1.0f - cosMax);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = _random.Value01() * twoPi;
        dir = {sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
    } else {
        // An even z with an even angle around the axis covers the sphere evenly; the hemisphere
        // folds the lower half up with abs.
        const float z = _random.Range(-1.0f, 1.0f);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = _random.Value01() * twoPi;
        dir = {r * std::cos(phi), shape == ParticleShape::Hemisphere ? std::abs(z) : z,
               r * std::sin(phi)};
    }
    Particle p;
    // The cube root offsets the growth of volume with distance, so the filling is even: a random
    // 0.125 lands at half the radius.
    p.position = dir * (radius * std::cbrt(_random.Value01()));
    p.velocity = dir * _random.Range(speed.min, speed.max);
    // Converted once at birth, so world-space particles no longer follow the object; otherwise
    // they stay in its local space.
    if (worldSpace) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(p.position);
        p.velocity = t.TransformDirection(p.velocity);
    }
    // The floor keeps the division by lifetime in UpdateParticles away from zero.
    p.lifetime = std::max(1e-3f, _random.Range(lifetime.min, lifetime.max));
    p.startSize = _random.Range(startSize.min, startSize.max);
    p.size = p.startSize * SizeAt(0);
    p.color = ColorAt(0);
    _particles.push_back(p);
}

void ParticleEffect::EmitBursts(float from, float to) {
    // The start is excluded and the end included, so adjoining slices never fire a burst twice. A
    // start of -1 lets bursts at time 0 through.
    for (const ParticleBurst& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleEffect::UpdateParticles(float dt) {
    // Held at zero so strong drag stops a particle instead of reversing it: drag 5 with dt 0.5
    // would otherwise give -1.5.
    const float damping = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= damping;
        p.position += p.velocity * dt;
    }
    // Expired particles go before the curves are sampled, so t stays below 1 in the loop after
    // this.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    for (Particle& p : _particles) {
        const float t = p.age / p.lifetime;
        p.size = p.startSize * SizeAt(t);
        p.color = ColorAt(t);
    }
}

void ParticleEffect::Step(float dt) {
    if (dt < 0) dt = 0;
    UpdateParticles(dt);  // particles born this frame start their life at age 0
    if (!_emitting || dt == 0) return;
    const float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0 && _emitting) {
        // A slice ends at the cycle's end, so a long frame can span several: with duration 1 and
        // dt 2.5 from the start, a looping effect takes slices of 1, 1 and 0.5.
        const float slice = std::min(remaining, cycle - _cycleTime);
        const float start = _cycleTime;
        _cycleTime += slice;
        remaining -= slice;
        // The fraction carries over to later slices: at rate 10 a slice of 0.25 adds 2.5, which
        // spawns two and keeps 0.5. Without it, low rates at short frames would never emit.
        _emitDebt += std::max(0.0f, emissionRate) * slice;
        const int n = static_cast<int>(_emitDebt);
        _emitDebt -= float(n);
        Emit(n);
        EmitBursts(start, _cycleTime);
        // The small tolerance ends the cycle even when rounding leaves the sum just short of it.
        if (_cycleTime >= cycle - 1e-6f) {
            if (looping) {
                _cycleTime = 0;
                // The next slice excludes its start, so bursts at time 0 must be fired here, as
                // Play does for the first cycle.
                EmitBursts(-1.0f, 0.0f);
            } else {
                _emitting = false;
            }
        }
    }
}

void ParticleEffect::OnEnable() {
    detail::LiveList<ParticleEffect>::Add(this);
}
void ParticleEffect::OnDisable() {
    detail::LiveList<ParticleEffect>::Remove(this);
}

}  // namespace engine

using engine::ParticleEffect;
BL_REGISTER_COMPONENT(ParticleEffect, t) {
    t.Field("playOnAwake", &ParticleEffect::playOnAwake);
    t.Field("looping", &ParticleEffect::looping);
    t.Field("duration", &ParticleEffect::duration);
    t.Field("emissionRate", &ParticleEffect::emissionRate);
    t.Field("bursts", &ParticleEffect::bursts);
    t.Field("maxParticles", &ParticleEffect::maxParticles);
    t.Field("lifetime", &ParticleEffect::lifetime);
    t.Field("speed", &ParticleEffect::speed);
    t.Field("startSize", &ParticleEffect::startSize);
    t.Field("startColor", &ParticleEffect::startColor);
    t.Field("sizeOverLife", &ParticleEffect::sizeOverLife);
    t.Field("colorOverLife", &ParticleEffect::colorOverLife);
    t.Field("shape", &ParticleEffect::shape);
    t.Field("coneAngle", &ParticleEffect::coneAngle);
    t.Field("radius", &ParticleEffect::radius);
    t.Field("gravity", &ParticleEffect::gravity);
    t.Field("drag", &ParticleEffect::drag);
    t.Field("worldSpace", &ParticleEffect::worldSpace);
    t.Field("additive", &ParticleEffect::additive);
    t.Operation("Play", &ParticleEffect::Play);
    t.Operation("Stop", &ParticleEffect::Stop);
    t.Operation("StopAndClear", &ParticleEffect::StopAndClear);
    t.Operation("Detach", &ParticleEffect::Detach);
}
