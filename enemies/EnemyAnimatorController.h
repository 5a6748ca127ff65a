#pragma once
// EnemyAnimatorController: the enemy's animation front end. Its animator has a float "Speed"
// (the squared horizontal speed) and a trigger "Attack".

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class EnemyAnimatorController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;

    // "Speed" = v.x² + v.z² (the squared horizontal speed, not the speed).
    void SetMotion(const glm::vec3& v);
    // Fires "Attack"; does nothing without an animator.
    void SetAttack();
    // Enables or disables the animator (for scene events).
    void SetAnimActive(bool active);
};
