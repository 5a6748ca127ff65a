/*
 * Tracks enabled lights in a live list and picks the first one in the current world as the main
 * light; the choice is made anew on each call, so disabling that light lets another take over.
 */
#include "engine/render/Light.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/render/detail/LiveList.h"

namespace engine {

Light* Light::Main() {
    World* world = World::Current();
    return world ? detail::LiveList<Light>::FirstIn(*world) : nullptr;
}

void Light::OnEnable() {
    detail::LiveList<Light>::Add(this);
}
void Light::OnDisable() {
    detail::LiveList<Light>::Remove(this);
}

}  // namespace engine

using engine::Light;
BL_REGISTER_COMPONENT(Light, t) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("shadowDistance", &Light::shadowDistance);
    t.Field("shadowSoftness", &Light::shadowSoftness);
}
