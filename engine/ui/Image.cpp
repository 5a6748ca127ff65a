/*
 * Clamps the fill amount and registers Image's fields and operations, including those it shares
 * with other graphics through DescribeGraphic.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"

namespace engine::ui {

// Values outside 0 to 1 go to the nearer end: 1.4 is stored as 1 and -0.2 as 0.
void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine::ui

using engine::ui::Image;

BL_REGISTER_COMPONENT(Image, t) {
    engine::ui::DescribeGraphic<Image>(t);
    t.Field("sprite", &Image::sprite);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("cornerRadius", &Image::cornerRadius);
    t.Field("outlineWidth", &Image::outlineWidth);
    t.Field("outlineColor", &Image::outlineColor);
    t.Operation("SetFillAmount", &Image::SetFillAmount);
}
