/*
 * Moves a list of stage markers through their three sprites and defines how one marker is stored
 * in a scene. Initialising the form calls Reset, and EndStage then advances the row by swapping
 * sprites; no current stage is remembered, so the caller supplies the number. The codec delegates
 * each member to the image or sprite codec, and Check, Read and Write have to agree on the same
 * four keys.
 */
#include "ui/StageProgress.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

BL_REGISTER_COMPONENT(StageProgress, t) {
    t.Base<Zelvic::UI::UIBehaviour>();
    t.Field("stages", &StageProgress::stages);
    t.Operation("Reset", &StageProgress::Reset);
    t.Operation("EndStage", &StageProgress::EndStage);
}

void StageProgress::InitInternal() {
    Reset();
}

void StageProgress::Reset() {
    if (stages.empty()) {
        engine::Log::Error("StageProgress on '" + GetObject().Name() + "': no stages to reset");
        // Leaves before front(), which is undefined on an empty vector.
        return;
    }
    // Every marker is cleared first, so the one marked in progress next is the only one, whatever
    // the row showed before.
    for (Stage& stage : stages) stage.Inactive();
    stages.front().InProgress();
}

void StageProgress::EndStage(int stage) {
    const int count = static_cast<int>(stages.size());
    // Also covers an empty list: count is then 0 and no number passes.
    if (stage < 1 || stage > count) return;
    stages[static_cast<size_t>(stage - 1)].Done();
    // A stage number counted from 1 is also the index of the following stage. With three stages,
    // EndStage(2) marks index 1 done and index 2 in progress; EndStage(3) marks index 2 done and
    // stops there.
    if (stage < count) stages[static_cast<size_t>(stage)].InProgress();
}

// The stage record in scene files -----------------------------------------------------------

namespace {

using ImageCodec = engine::FieldCodec<engine::Ref<engine::ui::Image>>;
using SpriteCodec = engine::FieldCodec<engine::ui::Sprite>;
constexpr const char* kSpriteKeys[] = {"inactiveSprite", "inProgressSprite", "doneSprite"};
const engine::Value kNull;

// Returns a reference either into `v` or to the shared kNull, so the result must not outlive `v`.
// A missing member thus reaches the member codecs as a default Value, with no separate case.
const engine::Value& Member(const engine::Value& v, const char* key) {
    const engine::Value* m = v.Find(key);
    return m ? *m : kNull;
}

}  // namespace

// Returns an empty string for a valid record, otherwise the expected shape with the reason where a
// member is at fault. Members that are present are checked; absent ones are accepted, while an
// unknown key is refused, which catches misspellings.
std::string engine::FieldCodec<StageProgress::Stage>::Check(const Value& v) {
    const char* expected =
        "a stage {\"image\": <id>, \"inactiveSprite\", \"inProgressSprite\", \"doneSprite\": <png "
        "path>}";
    if (!v.IsObject()) return expected;
    for (const auto& [key, value] : v.AsObject()) {
        if (key == "image") {
            if (!ImageCodec::Check(value).empty())
                return std::string(expected) + " (\"image\" is not a reference)";
            continue;
        }
        bool known = false;
        for (const char* k : kSpriteKeys) known = known || key == k;
        if (!known) return std::string(expected) + " (unknown member \"" + key + "\")";
        if (!SpriteCodec::Check(value).empty())
            return std::string(expected) + " (\"" + key + "\" is not a path)";
    }
    return "";
}

// Of the four members, `image` is the one that refers to a scene element, so reference checks go
// to its codec alone.
std::string engine::FieldCodec<StageProgress::Stage>::CheckRefs(const Value& v,
                                                                const RefResolver& r) {
    return ImageCodec::CheckRefs(Member(v, "image"), r);
}

std::string engine::FieldCodec<StageProgress::Stage>::CheckTarget(const Value& v,
                                                                  const RefResolver& r) {
    return ImageCodec::CheckTarget(Member(v, "image"), r);
}

void engine::FieldCodec<StageProgress::Stage>::Read(StageProgress::Stage& f, const Value& v,
                                                    const RefResolver& r) {
    ImageCodec::Read(f.image, Member(v, "image"), r);
    SpriteCodec::Read(f.inactiveSprite, Member(v, "inactiveSprite"), r);
    SpriteCodec::Read(f.inProgressSprite, Member(v, "inProgressSprite"), r);
    SpriteCodec::Read(f.doneSprite, Member(v, "doneSprite"), r);
}

// Writes all four keys each time, under the names that Check accepts and Read looks up.
engine::Value engine::FieldCodec<StageProgress::Stage>::Write(const StageProgress::Stage& f,
                                                              const RefWriter& w) {
    return Value::MakeObject({{"image", ImageCodec::Write(f.image, w)},
                              {"inactiveSprite", SpriteCodec::Write(f.inactiveSprite, w)},
                              {"inProgressSprite", SpriteCodec::Write(f.inProgressSprite, w)},
                              {"doneSprite", SpriteCodec::Write(f.doneSprite, w)}});
}
