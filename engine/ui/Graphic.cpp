/*
 * While enabled, a graphic is attached to the RectTransform on its own object, and an Image is
 * also registered with the world's UiSystem; disabling it undoes both.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Graphic::OnEnable() {
    if (auto* rect = GetComponent<RectTransform>()) rect->Attach(*this);
    // Other kinds of graphic stop at the RectTransform.
    if (auto* image = dynamic_cast<Image*>(this))
        if (UiSystem* ui = GetObject().GetWorld().GetSystem<UiSystem>()) ui->Add(*image);
}

void Graphic::OnDisable() {
    if (auto* rect = GetComponent<RectTransform>()) rect->Detach(*this);
    if (auto* image = dynamic_cast<Image*>(this))
        if (UiSystem* ui = GetObject().GetWorld().GetSystem<UiSystem>()) ui->Remove(*image);
}

}  // namespace engine::ui
