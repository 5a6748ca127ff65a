/*
 * Registers the eight build settings under the names content uses for them, so that a scene can
 * store its own values; a field left out here could not be set that way.
 */
#include "engine/nav/NavMeshSettings.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

BL_REGISTER_COMPONENT(NavMeshSettings, t) {
    t.Field("agentRadius", &NavMeshSettings::agentRadius);
    t.Field("agentHeight", &NavMeshSettings::agentHeight);
    t.Field("agentClimb", &NavMeshSettings::agentClimb);
    t.Field("agentSlope", &NavMeshSettings::agentSlope);
    t.Field("cellSize", &NavMeshSettings::cellSize);
    t.Field("cellHeight", &NavMeshSettings::cellHeight);
    t.Field("minRegionArea", &NavMeshSettings::minRegionArea);
    t.Field("walkableLayers", &NavMeshSettings::walkableLayers);
}

}  // namespace engine
