/*
 * Registers the component with its base alone, as it has no fields or operations.
 */
#include "services/RewardedVideo.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(RewardedVideo, t) {
    t.Base<engine::Behaviour>();
}
