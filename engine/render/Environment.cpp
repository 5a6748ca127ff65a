/*
 * Resolves the sky, ambient and fog values in effect for the current world. Enabled components sit
 * in a live list, and a caller gets a by-value snapshot of the first one's fields, so later edits
 * show only in the next call.
 */
#include "engine/render/Environment.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/render/detail/LiveList.h"

namespace engine {

EnvironmentSettings Environment::Settings() const {
    // Filled by position: the order must match EnvironmentSettings, since two swapped colours
    // would still compile.
    return {skyTopColor,
            skyHorizonColor,
            skyBottomColor,
            ambientSkyColor,
            ambientGroundColor,
            ambientIntensity,
            fog,
            fogColor,
            fogStart,
            fogEnd};
}

EnvironmentSettings Environment::Current() {
    World* world = World::Current();
    const Environment* env = world ? detail::LiveList<Environment>::FirstIn(*world) : nullptr;
    // With no world or no live component, the struct's own initialisers supply the values.
    return env ? env->Settings() : EnvironmentSettings{};
}

void Environment::OnEnable() {
    detail::LiveList<Environment>::Add(this);
}
void Environment::OnDisable() {
    detail::LiveList<Environment>::Remove(this);
}

}  // namespace engine

using engine::Environment;
BL_REGISTER_COMPONENT(Environment, t) {
    t.Field("skyTopColor", &Environment::skyTopColor);
    t.Field("skyHorizonColor", &Environment::skyHorizonColor);
    t.Field("skyBottomColor", &Environment::skyBottomColor);
    t.Field("ambientSkyColor", &Environment::ambientSkyColor);
    t.Field("ambientGroundColor", &Environment::ambientGroundColor);
    t.Field("ambientIntensity", &Environment::ambientIntensity);
    t.Field("fog", &Environment::fog);
    t.Field("fogColor", &Environment::fogColor);
    t.Field("fogStart", &Environment::fogStart);
    t.Field("fogEnd", &Environment::fogEnd);
}
