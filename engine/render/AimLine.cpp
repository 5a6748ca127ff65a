/*
 * Supplies the geometry of a straight ribbon between two points worked out on each call, so it
 * follows moving objects. Enabling and disabling keep the component in the live list.
 */
#include "engine/render/AimLine.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/render/detail/LiveList.h"
#include "engine/render/detail/RibbonBuffer.h"

namespace engine {

glm::vec3 AimLine::Start() const {
    return GetTransform().Position();
}

glm::vec3 AimLine::End() const {
    // A live target overrides length, and the offset is added in world axes, unaffected by the
    // target's rotation.
    if (const Transform* t = target.Get()) return t->Position() + targetOffset;
    return Start() + GetTransform().Forward() * length;
}

void AimLine::AppendTriangles(std::vector<float>& out, const glm::vec3& eye) const {
    Color far = color;
    // Only the copy is faded: with the defaults, 0.85 * 0.15 leaves an alpha of 0.1275.
    far.a *= endAlpha;
    detail::AppendRibbonQuad(out, Start(), End(), width * 0.5f, width * 0.5f, color, far, eye);
}

void AimLine::OnEnable() {
    detail::LiveList<AimLine>::Add(this);
}

void AimLine::OnDisable() {
    detail::LiveList<AimLine>::Remove(this);
}

}  // namespace engine

using engine::AimLine;
BL_REGISTER_COMPONENT(AimLine, t) {
    t.Field("length", &AimLine::length);
    t.Field("width", &AimLine::width);
    t.Field("color", &AimLine::color);
    t.Field("endAlpha", &AimLine::endAlpha);
    t.Field("target", &AimLine::target);
    t.Field("targetOffset", &AimLine::targetOffset);
}
