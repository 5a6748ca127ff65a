/*
 * Keeps the latest two steering axes unclamped, each call replacing the last, and registers the
 * component without fields.
 */
#include "engine/physics/RagdollDriver.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

void RagdollDriver::SetInput(float vertical, float horizontal) {
    _vertical = vertical;
    _horizontal = horizontal;
}

}  // namespace engine

using engine::RagdollDriver;

BL_REGISTER_COMPONENT(RagdollDriver, t) {}
