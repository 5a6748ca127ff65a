/*
 * Plays one clip at a time on the object's transforms: a clip is chosen by name, then each Advance
 * moves the clock, fires the events it passed and writes the pose. The playing clip is a pointer
 * into the clips list, and the pose's bindings are keyed by the same addresses, so Rebind must
 * follow a change that moves or replaces elements.
 */
#include "engine/anim/ClipPlayer.h"

#include <fmt/core.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

void ClipPlayer::Awake() {
    EnsureBound();
}

void ClipPlayer::EnsureBound() {
    if (_bound) return;
    _bound = true;
    _pose.Bind(GetTransform(), clips, fmt::format("ClipPlayer on '{}'", GetObject().Name()));
}

void ClipPlayer::Rebind() {
    _bound = false;
    _playing = nullptr;
    EnsureBound();
}

void ClipPlayer::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Add(*this);
    // Disabling and enabling again does not restart the clip, as _autoPlayed stays set.
    if (playAutomatically && !_autoPlayed) {
        _autoPlayed = true;
        Play();
    }
}

void ClipPlayer::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Current()) system->Remove(*this);
}

void ClipPlayer::Play() {
    if (clip.empty() && clips.empty()) return;
    if (clip.empty()) {
        PlayClip(clips.front().name);
        return;
    }
    PlayClip(clip);
}

bool ClipPlayer::PlayClip(const std::string& name) {
    EnsureBound();
    for (const auto& c : clips) {
        if (c.name != name) continue;
        _playing = &c;
        _time = 0;
        // Events fire only when later than the previous time, so starting from 0 would miss an
        // event placed at 0.
        _eventTime = -1;
        return true;
    }
    Log::Warning(fmt::format("ClipPlayer on '{}': no clip named '{}'", GetObject().Name(), name));
    return false;
}

void ClipPlayer::Stop() {
    _playing = nullptr;
}

void ClipPlayer::Advance(float dt) {
    if (!_playing) return;
    const AnimationClip* playing = _playing;
    _time += dt * speed;
    const float from = _eventTime;
    // Stored before the events run, so that an event which calls PlayClip keeps the -1 set there.
    _eventTime = _time;
    ClipPose::FireEvents(*playing, from, _time, GetObject());
    // Stop in an event ends here too, leaving the last pose. Restarting the same clip goes on and
    // applies it at time 0.
    if (_playing != playing) return;  // an event played another clip
    _pose.Apply(playing, playing->LocalTime(_time));
    if (!playing->loop && _time >= playing->length) _playing = nullptr;
}

}  // namespace engine

using engine::ClipPlayer;

BL_REGISTER_COMPONENT(ClipPlayer, t) {
    t.Field("clips", &ClipPlayer::clips);
    t.Field("clip", &ClipPlayer::clip);
    t.Field("playAutomatically", &ClipPlayer::playAutomatically);
    t.Field("speed", &ClipPlayer::speed);
    t.Field("unscaledTime", &ClipPlayer::unscaledTime);
    t.Operation("Play", &ClipPlayer::Play);
    t.Operation("PlayClip", &ClipPlayer::PlayClip);
    t.Operation("Stop", &ClipPlayer::Stop);
}
