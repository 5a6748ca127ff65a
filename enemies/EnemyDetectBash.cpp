/*
 * Runs timed damage windows as a coroutine and turns the enemy between them. StartAction schedules
 * the routine under AttackTag, and StopAction kills it by that tag and resets what it may have
 * left on. The routine and Update share `inAction`: the routine clears it before its windows and
 * sets it for the pause, and Update turns the enemy only while it is set.
 */
#include "enemies/EnemyDetectBash.h"

#include <algorithm>

#include "enemies/EnemyController.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/Tweens.h"

BL_REGISTER_COMPONENT(EnemyDetectBash, t) {
    t.Base<EnemyDetectAction>();
    t.Field("attackRate", &EnemyDetectBash::attackRate);
    t.Field("triggerOnTimes", &EnemyDetectBash::triggerOnTimes);
    t.Field("triggerOffTimes", &EnemyDetectBash::triggerOffTimes);
    t.Field("lookRotSpeed", &EnemyDetectBash::lookRotSpeed);
    t.Field("damageTriggers", &EnemyDetectBash::damageTriggers);
    t.Field("damageIndecators", &EnemyDetectBash::damageIndecators);
}

void EnemyDetectBash::StartAction() {
    if (EnemyDead()) return;
    engine::Scheduler::Run(_Attack(), AttackTag());
    inAction = true;
}

void EnemyDetectBash::StopAction() {
    // The routine goes first, so it cannot open another window after the reset. Each loop covers
    // its own full list, including entries beyond the shortest one.
    engine::Scheduler::KillAll(AttackTag());
    for (size_t i = 0; i < damageTriggers.size(); ++i) SetWindow(i, false);
    for (size_t i = 0; i < damageIndecators.size(); ++i) ShowMark(i, false);
    engine::Tweens::Kill(GetTransform());
    inAction = false;
}

void EnemyDetectBash::Update() {
    if (inAction && !EnemyDead()) TurnTowardsTarget(lookRotSpeed);
}

engine::Routine EnemyDetectBash::_Attack() {
    return Sequence(this);
}

size_t EnemyDetectBash::WindowCount() {
    // With 3 on times, 3 off times, 2 triggers and 3 marks this gives 2, so every index below the
    // count is valid in all four lists.
    const size_t count = std::min({triggerOnTimes.size(), triggerOffTimes.size(),
                                   damageTriggers.size(), damageIndecators.size()});
    if (count < triggerOnTimes.size() && !_shortListsLogged) {
        _shortListsLogged = true;
        engine::Log::Warning("EnemyDetectBash on '" + GetObject().Name() +
                             "': " + std::to_string(triggerOnTimes.size()) +
                             " windows, but triggerOffTimes, damageTriggers or damageIndecators "
                             "has fewer entries; only " +
                             std::to_string(count) + " run");
    }
    return count;
}

void EnemyDetectBash::SetWindow(size_t index, bool on) {
    engine::Collider* trigger = damageTriggers[index].Get();
    // An empty reference or an unchanged state ends here, so the trace and the event mark real
    // switches only.
    if (!trigger || trigger->Enabled() == on) return;
    trigger->SetEnabled(on);
    engine::Trace::Event(
        "bash_window",
        engine::Value::MakeObject(
            {{"object", GetObject().Name()}, {"index", static_cast<int>(index)}, {"on", on}}));
    if (on) OnWindowOpened.Raise(trigger->GetTransform().Position());
}

void EnemyDetectBash::ShowMark(size_t index, bool shown) {
    if (engine::SpriteRenderer* mark = damageIndecators[index].Get()) mark->SetEnabled(shown);
}

// The sequence routine: re-reads the behaviour after every wait, and ends once it is gone.
engine::Routine EnemyDetectBash::Sequence(engine::Ref<EnemyDetectBash> self) {
    for (EnemyDetectBash* bash = self.Get(); bash && !bash->EnemyDead(); bash = self.Get()) {
        bash->FireAttack();
        bash->inAction = false;
        // Stops a turn left over from the pause, so that it does not run on into the windows.
        engine::Tweens::Kill(bash->GetTransform());
        const size_t windows = bash->WindowCount();
        for (size_t i = 0; i < windows; ++i) {
            bash->ShowMark(i, true);
            const float on = bash->triggerOnTimes[i];
            const float off = bash->triggerOffTimes[i];
            co_await engine::WaitSeconds(on);
            if (!(bash = self.Get())) co_return;
            bash->SetWindow(i, true);
            // Both times count from the mark: on 1.0 and off 1.5 wait 1.0, then 0.5. An off time
            // before the on time gives a wait of 0.
            co_await engine::WaitSeconds(std::max(0.0f, off - on));
            if (!(bash = self.Get())) co_return;
            bash->SetWindow(i, false);
            bash->ShowMark(i, false);
        }
        bash->inAction = true;
        co_await engine::WaitSeconds(bash->attackRate);
    }
}
