#pragma once
// ParticleEffect: particles simulated on the CPU and drawn as soft camera-facing discs.
//
// While playing, an effect emits `emissionRate` particles per second plus its bursts (each at
// its time within the cycle) for `duration` seconds; a looping effect then starts its cycle
// again, one that does not loop stops emitting. Every particle lives `lifetime` seconds,
// starts at `speed` units per second away from the emitter (in all directions for the sphere
// shape, all directions above the object's XZ plane for the hemisphere, within `coneAngle`
// degrees of the object's +Y for the cone), falls by `gravity`
// units per second squared, slows by `drag` per second, and takes its size (startSize times
// sizeOverLife) and colour (startColor times colorOverLife) from its age: the curves are
// keys spaced evenly from birth to death, linearly interpolated (empty: constant 1 / white).
// Ranges (lifetime, speed, startSize) are a number or [min, max], drawn per particle.
//
// Play starts a cycle (nothing happens while already emitting); Stop ends the emission and
// lets living particles finish, StopAndClear removes them too. Particles are simulated in
// world space (unless `worldSpace` is false), so an effect that is detached from its parent
// (Detach) and played outlives the parent's destruction. Simulation follows scaled time,
// after LateUpdate, on live effects; headless runs simulate exactly as windowed ones.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace engine {

struct FloatRange {
    float min = 0;
    float max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    bool operator==(const FloatRange&) const = default;
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    bool operator==(const ParticleBurst&) const = default;
};

enum class ParticleShape { Sphere, Hemisphere, Cone };
template <>
struct EnumNames<ParticleShape> {
    static constexpr const char* names[] = {"sphere", "hemisphere", "cone"};
};

template <>
struct FieldCodec<FloatRange> {
    static std::string Check(const Value& v);
    static void Read(FloatRange& f, const Value& v, const RefResolver&);
    static Value Write(const FloatRange& f, const RefWriter&);
};

template <>
struct FieldCodec<ParticleBurst> {
    static std::string Check(const Value& v);
    static void Read(ParticleBurst& f, const Value& v, const RefResolver&);
    static Value Write(const ParticleBurst& f, const RefWriter&);
};

struct Particle {
    glm::vec3 position{0};  // world space (local to the effect when !worldSpace)
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float size = 1;  // current, from the curve
    Color color;     // current, from the gradient
};

class ParticleEffect : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1.0f;       // seconds per cycle
    float emissionRate = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    FloatRange lifetime{1.0f};
    FloatRange speed{2.0f};
    FloatRange startSize{0.2f};
    Color startColor = Color::White();
    std::vector<float> sizeOverLife;
    std::vector<Color> colorOverLife;
    ParticleShape shape = ParticleShape::Sphere;
    float coneAngle = 25.0f;  // degrees, for the cone
    float radius = 0.0f;      // particles start within this distance of the emitter
    float gravity = 0.0f;     // units per second squared, downwards
    float drag = 0.0f;        // share of the speed lost per second
    bool worldSpace = true;
    bool additive = false;  // add light instead of blending (sparks, glows)

    void Play();
    void Stop();
    void StopAndClear();
    void Clear();
    // Emits `count` particles now (as a burst would).
    void Emit(int count);
    // Moves the effect out of its parent, keeping its world pose, to a root of its scene.
    void Detach();

    bool IsEmitting() const { return _emitting; }
    // Emitting or with particles still alive.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Seconds into the current cycle.
    float CycleTime() const { return _cycleTime; }

    // Advances the simulation (the render system calls this once per frame).
    void Step(float dt);

    // The curves, for a normalised age 0..1.
    float SizeAt(float t) const;
    Color ColorAt(float t) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Spawn();
    void EmitBursts(float from, float to);
    void UpdateParticles(float dt);

    std::vector<Particle> _particles;
    Random _random;
    bool _emitting = false;
    float _cycleTime = 0;
    float _emitDebt = 0;
};

}  // namespace engine
