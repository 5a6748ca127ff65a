/*
 * Moves the main camera onto a chosen waypoint, at once or as a glide, and reports its arrival
 * through a trace event and a callback. SetCamera first makes the waypoint the camera's parent, so
 * both ways only have to bring the local pose to zero offset and no rotation. A glide runs as a
 * routine on this component, so its object must be active, and StopScene cuts the glide short
 * without the callback.
 */
#include "util/MiniSceneHelper.h"

#include <algorithm>

#include <fmt/core.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"

void MiniSceneHelper::Start() {
    GetObject().SetActive(false);
}

void MiniSceneHelper::StartScene() {
    GetObject().SetActive(true);
}

void MiniSceneHelper::StopScene() {
    GetObject().SetActive(false);
}

void MiniSceneHelper::SetCamera(int position, float time, std::function<void()> callback) {
    // The range is tested before the entry is read. An unassigned entry is refused with the same
    // warning as a bad index.
    if (position < 0 || position >= static_cast<int>(CameraPositions.size()) ||
        !CameraPositions[position]) {
        engine::Log::Warning(fmt::format("MiniSceneHelper '{}': no camera position {} (it has {})",
                                         Name(), position, CameraPositions.size()));
        return;
    }
    engine::Transform& waypoint = *CameraPositions[position];
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Log::Warning(fmt::format("MiniSceneHelper '{}': there is no main camera", Name()));
        return;
    }
    engine::Transform& cam = camera->GetTransform();
    // Keeping the world pose avoids a visible jump and leaves the distance still to travel in the
    // local pose, which SetCameraCor reads as its start.
    cam.SetParent(&waypoint, true);
    engine::Trace::Event("camera_waypoint",
                         engine::Value::MakeObject({{"position", position}, {"seconds", time}}));
    if (time > 0) {
        StartRoutine(SetCameraCor(cam, time, std::move(callback)));
        return;
    }
    cam.SetLocalPosition(glm::vec3(0.0f));
    cam.SetLocalRotation(glm::quat(1, 0, 0, 0));
    engine::Trace::Event("camera_arrived",
                         engine::Value::MakeObject({{"waypoint", waypoint.GetObject().Name()}}));
    // Here the callback runs before SetCamera returns, while after a glide it runs in a later
    // frame.
    if (callback) callback();
}

engine::Routine MiniSceneHelper::SetCameraCor(engine::Transform& tr, float time,
                                              std::function<void()> callback) {
    // The waypoint is already the camera's parent. A handle, not the reference, lives on across
    // frames.
    engine::Ref<engine::Transform> cam(&tr);
    const glm::vec3 startPos = cam->LocalPosition();
    const glm::quat startRot = cam->LocalRotation();
    const glm::vec3 endPos(0.0f);
    const glm::quat endRot(1, 0, 0, 0);
    float t = 0;
    while (t < 1) {
        // The camera may be destroyed between frames. The glide then ends without an arrival event
        // or callback.
        if (!cam) co_return;
        const float k = std::clamp(t, 0.0f, 1.0f);
        cam->SetLocalPosition(startPos + (endPos - startPos) * k);
        // Normalised linear interpolation, along the shorter way round.
        const glm::quat to = glm::dot(startRot, endRot) < 0 ? -endRot : endRot;
        // A quaternion and its negative are the same rotation, so flipping the target's sign
        // changes only the path. The blend must be normalised because a weighted sum of unit
        // quaternions is generally shorter than 1.
        cam->SetLocalRotation(glm::normalize(startRot * (1 - k) + to * k));
        co_await engine::NextFrame();
        // SetCamera starts this routine only with time above 0, so the division is defined. With
        // time 2, a frame of 0.5 adds 0.25.
        t += engine::Time::DeltaTime() / time;
    }
    if (!cam) co_return;
    // The loop ends once t reaches 1 without applying that step, so the exact end pose is set
    // here.
    cam->SetLocalPosition(endPos);
    cam->SetLocalRotation(endRot);
    // The parent is read on arrival, so the event names whichever one the camera has by then.
    // Without a parent the event is skipped, but the callback still runs.
    if (engine::Transform* waypoint = cam->Parent())
        engine::Trace::Event("camera_arrived", engine::Value::MakeObject(
                                                   {{"waypoint", waypoint->GetObject().Name()}}));
    if (callback) callback();
}

BL_REGISTER_COMPONENT(MiniSceneHelper, t) {
    t.Base<engine::Behaviour>();
    t.Field("CameraPositions", &MiniSceneHelper::CameraPositions);
    t.Operation("StartScene", &MiniSceneHelper::StartScene);
    t.Operation("StopScene", &MiniSceneHelper::StopScene);
    t.Operation("SetCamera", &MiniSceneHelper::SetCameraTo);
}
