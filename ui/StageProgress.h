#pragma once
// StageProgress: a row of stage markers that walk from inactive through in-progress to done.
// Reset makes every stage inactive and the first in progress; EndStage(n), n counted from 1,
// marks stage n done and stage n + 1 in progress. The last stage's EndStage marks it done and
// puts nothing in progress; a number outside 1..stages does nothing. A list without stages
// cannot be reset (logged).
//
// A stage is written in the scene as
//   {"image": <id>, "inactiveSprite": "icons/x.png", "inProgressSprite": ..., "doneSprite": ...}

#include <string>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "ui/forms/UIBehaviour.h"

class StageProgress : public Zelvic::UI::UIBehaviour {
public:
    struct Stage {
        engine::Ref<engine::ui::Image> image;
        engine::ui::Sprite inactiveSprite;
        engine::ui::Sprite inProgressSprite;
        engine::ui::Sprite doneSprite;

        void Inactive() { Set(inactiveSprite); }
        void InProgress() { Set(inProgressSprite); }
        void Done() { Set(doneSprite); }

    private:
        void Set(const engine::ui::Sprite& sprite) {
            if (engine::ui::Image* i = image.Get()) i->SetSprite(sprite);
        }
    };

    std::vector<Stage> stages;

    void Reset();
    void EndStage(int stage);

protected:
    void InitInternal() override;
};

template <>
struct engine::FieldCodec<StageProgress::Stage> {
    static std::string Check(const Value& v);
    static std::string CheckRefs(const Value& v, const RefResolver& r);
    static std::string CheckTarget(const Value& v, const RefResolver& r);
    static void Read(StageProgress::Stage& f, const Value& v, const RefResolver& r);
    static Value Write(const StageProgress::Stage& f, const RefWriter& w);
};
