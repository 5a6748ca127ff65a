#pragma once
// EnemyDetectBashDouble: a bash enemy with two more timings that nothing reads; it behaves
// exactly as EnemyDetectBash with the same base fields.

#include "enemies/EnemyDetectBash.h"

class EnemyDetectBashDouble : public EnemyDetectBash {
public:
    float trggerOnTime2 = 0;   // seconds; unused
    float trggerOffTime2 = 0;  // seconds; unused
};
