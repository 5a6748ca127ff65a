/*
 * Writes each call to the trace before passing it to the backend's virtual hook, so even a backend
 * that does nothing leaves a record.
 */
#include "engine/services/SocialService.h"

#include "engine/core/Trace.h"
#include "engine/core/Value.h"

namespace engine {

void SocialService::Init(std::function<void()> onInitComplete) {
    Trace::Event("social", Value::MakeObject({{"call", "init"}}));
    DoInit(std::move(onInitComplete));
}

void SocialService::ActivateApp() {
    Trace::Event("social", Value::MakeObject({{"call", "activate_app"}}));
    DoActivateApp();
}

}  // namespace engine
