#include "props/AutoDestroy.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"

BL_REGISTER_COMPONENT(AutoDestroy, t) {
    t.Base<engine::Behaviour>();
    t.Field("sec", &AutoDestroy::sec);
}

void AutoDestroy::OnEnable() {
    // The world's delayed destroy runs on the shared runner, so it outlives this component.
    GetObject().GetWorld().Destroy(GetObject(), sec);
}
