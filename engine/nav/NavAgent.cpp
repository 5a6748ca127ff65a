#include "engine/nav/NavAgent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace engine {

BL_REGISTER_COMPONENT(NavAgent, t) {
    t.Field("speed", &NavAgent::speed);
    t.Field("acceleration", &NavAgent::acceleration);
    t.Field("angularSpeed", &NavAgent::angularSpeed);
    t.Field("stoppingDistance", &NavAgent::stoppingDistance);
    t.Field("radius", &NavAgent::radius);
    t.Field("height", &NavAgent::height);
    t.Field("baseOffset", &NavAgent::baseOffset);
    t.Operation("SetDestination", &NavAgent::SetDestination);
    t.Operation("SetStopped", &NavAgent::SetStopped);
    t.Operation("ResetPath", &NavAgent::ResetPath);
}

NavSystem* NavAgent::System() const {
    return NavSystem::Of(GetObject().GetWorld());
}

void NavAgent::OnEnable() {
    if (NavSystem* s = System()) s->AddAgent(*this);
}

void NavAgent::OnDisable() {
    if (NavSystem* s = System()) s->RemoveAgent(*this);
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    _destination = target;
    _hasDestination = true;
    _arrived = false;
    NavSystem* s = System();
    if (!s || !IsOnNavMesh()) return false;
    if (_stopped) return true;
    return s->RequestTarget(*this, target);
}

void NavAgent::ResetPath() {
    _hasDestination = false;
    if (NavSystem* s = System()) s->StopAgent(*this);
}

void NavAgent::SetStopped(bool stopped) {
    if (_stopped == stopped) return;
    _stopped = stopped;
    NavSystem* s = System();
    if (!s || !IsOnNavMesh()) return;
    if (stopped) {
        s->StopAgent(*this);
    } else if (_hasDestination && !_arrived) {
        s->RequestTarget(*this, _destination);
    }
}

glm::vec3 NavAgent::Velocity() const {
    NavSystem* s = System();
    return s ? s->AgentVelocity(*this) : glm::vec3(0.0f);
}

float NavAgent::RemainingDistance() const {
    NavSystem* s = System();
    return s && _hasDestination ? s->AgentRemainingDistance(*this) : 0.0f;
}

bool NavAgent::Warp(const glm::vec3& position) {
    NavSystem* s = System();
    return s && s->WarpAgent(*this, position);
}

void NavAgent::SetSpeed(float metresPerSecond) {
    speed = metresPerSecond;
    Refresh();
}

void NavAgent::SetAcceleration(float metresPerSecondSquared) {
    acceleration = metresPerSecondSquared;
    Refresh();
}

void NavAgent::SetAngularSpeed(float degreesPerSecond) {
    angularSpeed = degreesPerSecond;
}

void NavAgent::SetStoppingDistance(float metres) {
    stoppingDistance = metres;
}

void NavAgent::SetRadius(float metres) {
    radius = metres;
    Refresh();
}

void NavAgent::SetHeight(float metres) {
    height = metres;
    Refresh();
}

void NavAgent::SetBaseOffset(float metres) {
    baseOffset = metres;
}

void NavAgent::Refresh() {
    if (NavSystem* s = System()) s->UpdateAgentParams(*this);
}

}  // namespace engine
