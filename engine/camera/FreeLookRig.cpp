/*
 * Turns the rig's input values into a camera pose and converts its sub-rigs to and from scene
 * values. UpdateRig runs in a fixed order: heading, choice of two neighbouring orbits, position,
 * then rotation, each step using the result of the one before. The codec functions serve the
 * registration at the end, where Check has to pass before Read, since Read converts without
 * testing. Enabling and disabling add and remove the rig in the live list that the camera system
 * walks.
 */
#include "engine/camera/FreeLookRig.h"

#include "engine/core/Contract.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/render/detail/LiveList.h"

namespace engine {
namespace {

constexpr const char* kOrbitExpected =
    "a sub-rig {\"height\": units, \"radius\": units, \"lookAt\": object id or null}";

// Two neighbouring orbits and the weight between them: t is 0 at lower and 1 at upper. The
// pointers refer to the rig's own members, so a Blend must not outlive the update that made it.
struct Blend {
    const FreeLookOrbit* lower;
    const FreeLookOrbit* upper;
    float t;
};

std::optional<glm::vec3> TargetOf(const FreeLookOrbit& orbit, const Ref<Transform>& fallback) {
    if (Transform* t = orbit.lookAt.Get()) return t->Position();
    if (Transform* t = fallback.Get()) return t->Position();
    return std::nullopt;
}

}  // namespace

// Each key is optional, so an empty object passes, but one unknown key or a non-finite number
// rejects the whole value.
std::string FieldCodec<FreeLookOrbit>::Check(const Value& v) {
    if (!v.IsObject()) return kOrbitExpected;
    for (const auto& [key, value] : v.AsObject()) {
        if ((key == "height" || key == "radius") && detail::FiniteNumber(value)) continue;
        if (key == "lookAt" && FieldCodec<Ref<Transform>>::Check(value).empty()) continue;
        return kOrbitExpected;
    }
    return "";
}

std::string FieldCodec<FreeLookOrbit>::CheckRefs(const Value& v, const RefResolver& r) {
    const Value* target = v.Find("lookAt");
    return target ? FieldCodec<Ref<Transform>>::CheckRefs(*target, r) : "";
}

std::string FieldCodec<FreeLookOrbit>::CheckTarget(const Value& v, const RefResolver& r) {
    const Value* target = v.Find("lookAt");
    return target ? FieldCodec<Ref<Transform>>::CheckTarget(*target, r) : "";
}

// A key that is absent leaves its member as it was. Reading {"height": 3} into a default topRig
// gives height 3 and keeps radius 2.5.
void FieldCodec<FreeLookOrbit>::Read(FreeLookOrbit& f, const Value& v, const RefResolver& r) {
    if (const Value* h = v.Find("height")) f.height = float(h->AsDouble());
    if (const Value* rad = v.Find("radius")) f.radius = float(rad->AsDouble());
    if (const Value* target = v.Find("lookAt"))
        FieldCodec<Ref<Transform>>::Read(f.lookAt, *target, r);
}

Value FieldCodec<FreeLookOrbit>::Write(const FreeLookOrbit& f, const RefWriter& w) {
    return Value::MakeObject({{"height", double{f.height}},
                              {"radius", double{f.radius}},
                              {"lookAt", FieldCodec<Ref<Transform>>::Write(f.lookAt, w)}});
}

FreeLookOrbit& FreeLookRig::GetRig(int index) {
    BL_REQUIRE(index >= 0 && index <= 2, "FreeLookRig::GetRig: 0 top, 1 middle, 2 bottom");
    return index == kTop ? topRig : index == kMiddle ? middleRig : bottomRig;
}

// The cast lets both overloads share one index check and mapping; the non-const version changes
// nothing itself.
const FreeLookOrbit& FreeLookRig::GetRig(int index) const {
    return const_cast<FreeLookRig*>(this)->GetRig(index);
}

void FreeLookRig::UpdateRig(float dt) {
    heading += std::clamp(xAxisValue, -1.0f, 1.0f) * xAxisSpeed * dt;
    const float y = std::clamp(yAxisValue, 0.0f, 1.0f);
    // Each half of the axis is stretched to 0..1. With y = 0.75 the pair is middle and top with t
    // = 0.5, so the default rigs give height 3.5 and radius 3.5.
    const Blend blend = y <= 0.5f ? Blend{&bottomRig, &middleRig, y / 0.5f}
                                  : Blend{&middleRig, &topRig, (y - 0.5f) / 0.5f};
    Transform& self = GetTransform();

    const glm::quat yaw = glm::angleAxis(glm::radians(EffectiveHeading()), glm::vec3(0, 1, 0));
    if (Transform* target = follow.Get()) {
        const float height =
            blend.lower->height + (blend.upper->height - blend.lower->height) * blend.t;
        const float radius =
            blend.lower->radius + (blend.upper->radius - blend.lower->radius) * blend.t;
        const glm::vec3 desired = target->Position() + yaw * glm::vec3(0, height, -radius);
        // The exponential makes the remaining gap independent of frame rate for a still target:
        // two steps of dt / 2 leave as much as one of dt. With dt equal to damping, k is about
        // 0.63. Testing damping first avoids dividing by zero.
        const float k = damping > 0 ? 1.0f - std::exp(-dt / damping) : 1.0f;
        self.SetPosition(self.Position() + (desired - self.Position()) * k);
    }

    const std::optional<glm::vec3> a = TargetOf(*blend.lower, lookAt);
    const std::optional<glm::vec3> b = TargetOf(*blend.upper, lookAt);
    std::optional<glm::vec3> point;
    // With a single target there is nothing to blend, so that point is used in full whatever t is.
    if (a && b)
        point = *a + (*b - *a) * blend.t;
    else
        point = a ? a : b;
    if (point) *point += yaw * glm::vec3(0, 0, lookAhead);
    // Uses the position set above, so the rotation matches the new place. A point almost on top of
    // the rig gives no usable direction, and the rotation is then kept.
    if (point && glm::length(*point - self.Position()) > 1e-5f) self.LookAt(*point);
}

void FreeLookRig::OnEnable() {
    detail::LiveList<FreeLookRig>::Add(this);
}
void FreeLookRig::OnDisable() {
    detail::LiveList<FreeLookRig>::Remove(this);
}

}  // namespace engine

using engine::FreeLookRig;
BL_REGISTER_COMPONENT(FreeLookRig, t) {
    t.Field("follow", &FreeLookRig::follow);
    t.Field("lookAt", &FreeLookRig::lookAt);
    t.Field("topRig", &FreeLookRig::topRig);
    t.Field("middleRig", &FreeLookRig::middleRig);
    t.Field("bottomRig", &FreeLookRig::bottomRig);
    t.Field("heading", &FreeLookRig::heading);
    t.Field("headingBias", &FreeLookRig::headingBias);
    t.Field("xAxisValue", &FreeLookRig::xAxisValue);
    t.Field("xAxisSpeed", &FreeLookRig::xAxisSpeed);
    t.Field("yAxisValue", &FreeLookRig::yAxisValue);
    t.Field("damping", &FreeLookRig::damping);
    t.Field("lookAhead", &FreeLookRig::lookAhead);
}
