/*
 * Registers the component on top of EnemyDetectBash's registration, adding its two extra timing
 * fields.
 */
#include "enemies/EnemyDetectBashDouble.h"

#include "engine/content/ComponentRegistry.h"

BL_REGISTER_COMPONENT(EnemyDetectBashDouble, t) {
    t.Base<EnemyDetectBash>();
    t.Field("trggerOnTime2", &EnemyDetectBashDouble::trggerOnTime2);
    t.Field("trggerOffTime2", &EnemyDetectBashDouble::trggerOffTime2);
}
