/*
 * Implements the handles: a call looks its id up in the current world's TweenSystem and works on
 * the core found there, or does nothing. A handle holds only the number, so copies share one tween
 * and the core is owned elsewhere. The Sequence methods take a tween out of the system's list and
 * hand it to the sequence's core. Kill and Complete end a tween but leave its removal to the
 * system.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Contract.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/detail/SequenceCore.h"

namespace engine {

namespace {

// The lookup also finds tweens that sit inside a sequence. A killed or finished core can stay in
// the system until its next tidy-up, so the flags are tested too. Use the pointer at once and do
// not store it, as the tidy-up destroys the core.
detail::TweenCore* Running(uint64_t id) {
    TweenSystem* system = TweenSystem::Current();
    detail::TweenCore* core = system && id ? system->Find(id) : nullptr;
    if (!core || core->killed || core->finished) return nullptr;
    return core;
}

}  // namespace

bool Tween::IsActive() const {
    // The system notices a lost target only on its next pass, so it is checked here as well.
    detail::TweenCore* core = Running(_id);
    return core && !core->TargetLost();
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* core = Running(_id)) core->ease = ease;
    return *this;
}

Tween& Tween::SetFlashes(int count) {
    if (auto* core = Running(_id)) core->flashes = count;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* core = Running(_id)) {
        core->loops = loops < 0 ? -1 : loops;
        core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* core = Running(_id)) core->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (auto* core = Running(_id)) core->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    if (auto* core = Running(_id)) {
        core->hasTarget = true;
        core->target = Ref<Object>::FromRaw(target.HandleIndex(), target.HandleGeneration());
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (auto* core = Running(_id)) core->onComplete = std::move(action);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> action) {
    if (auto* core = Running(_id)) core->onStepComplete = std::move(action);
    return *this;
}

void Tween::Kill(bool complete) {
    auto* core = Running(_id);
    if (!core) return;
    // With its target gone the tween is dropped without a last write, because its setter may hold
    // a raw pointer to that object.
    if (complete && !core->TargetLost()) core->CompleteNow();
    core->killed = true;
    TweenSystem::Current()->NoteEnded();
}

void Tween::Complete() {
    auto* core = Running(_id);
    if (!core || core->TargetLost()) return;
    core->CompleteNow();
    TweenSystem::Current()->NoteEnded();
}

// An ended tween reads 0 here, as in Duration and CompletedLoops, not its last value.
float Tween::Elapsed() const {
    auto* core = Running(_id);
    return core ? static_cast<float>(core->elapsed) : 0.0f;
}

float Tween::Duration() const {
    auto* core = Running(_id);
    return core ? static_cast<float>(core->LoopDuration()) : 0.0f;
}

int Tween::CompletedLoops() const {
    auto* core = Running(_id);
    return core ? core->completedLoops : 0;
}

// Sequence ---------------------------------------------------------------------------------

namespace {

detail::SequenceCore* RunningSequence(uint64_t id) {
    return dynamic_cast<detail::SequenceCore*>(Running(id));
}

void AddPart(uint64_t sequenceId, double at, const Tween& tween) {
    detail::SequenceCore* sequence = RunningSequence(sequenceId);
    // Checked before Take: returning here leaves the tween running by itself, and a sequence added
    // to itself would come to own itself.
    if (!sequence || tween.Id() == sequenceId) return;
    std::unique_ptr<detail::TweenCore> part = TweenSystem::Current()->Take(tween.Id());
    if (!BL_CHECK(part,
                  "a tween given to a sequence must be running and not part of another "
                  "sequence"))
        return;
    // Time the tween ran on its own is dropped; from here on it belongs to the sequence's
    // timeline.
    part->elapsed = 0;
    sequence->AddTween(at, std::move(part));
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    if (auto* sequence = RunningSequence(Id())) AddPart(Id(), sequence->End(), tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (auto* sequence = RunningSequence(Id())) AddPart(Id(), sequence->LastStart(), tween);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    // AddPart checks the sequence itself; Append and Join check first because they ask it for a
    // time.
    AddPart(Id(), seconds > 0 ? seconds : 0, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* sequence = RunningSequence(Id()))
        sequence->AddInterval(sequence->End(), seconds > 0 ? seconds : 0);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
    if (auto* sequence = RunningSequence(Id()))
        sequence->AddCallback(sequence->End(), std::move(action));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> action) {
    if (auto* sequence = RunningSequence(Id()))
        sequence->AddCallback(seconds > 0 ? seconds : 0, std::move(action));
    return *this;
}

}  // namespace engine
