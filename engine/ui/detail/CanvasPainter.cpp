/*
 * Turns laid-out elements into Dear ImGui draw commands in list order, so later entries cover
 * earlier ones, and within an element the text covers the image. Positions stay in the element's
 * own space, y up, until ToList applies the placement and flips y. Upright images use the
 * rectangle calls, which can round corners; rotated or mirrored ones use quads, and radial fills
 * write their own triangle fan. Text is aligned inside the element's upright screen bounds and its
 * glyphs are not rotated.
 */
#include "engine/ui/detail/CanvasPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/ImGuiLayer.h"
#include "engine/ui/detail/SpriteCache.h"

namespace engine::ui::detail {

namespace {

// Bounds the off-diagonal matrix entries of an element still treated as upright: below 1e-4, a
// side of 1000 units leans by less than 0.1 pixel.
constexpr float kAxisTolerance = 1e-4f;
constexpr int kRadialSegments = 72;  // per full turn
// Directions an outline is drawn in (a ring of offsets around each glyph).
constexpr int kOutlineSteps = 12;

Color FadedBy(const Color& c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Screen pixels per canvas unit along x and y of an element's space.
glm::vec2 AxisScale(const Placement& p) {
    // The first two matrix columns are where the unit x and y axes land on screen, so their
    // lengths give the scale under rotation too: a column (0, 2) still measures 2.
    return {glm::length(glm::vec2(p.toScreen[0])), glm::length(glm::vec2(p.toScreen[1]))};
}

bool AxisAligned(const Placement& p) {
    // Zero off-diagonals alone would also admit mirrored and half-turned elements, whose corners
    // change places; the positive diagonal rules them out.
    return std::abs(p.toScreen[0][1]) < kAxisTolerance &&
           std::abs(p.toScreen[1][0]) < kAxisTolerance && p.toScreen[0][0] > 0 &&
           p.toScreen[1][1] > 0;
}

std::string Who(const LayoutEntry& entry, const char* type) {
    return std::string(type) + " on '" + entry.object->Name() + "'";
}

// The part of `r` (and of the texture, uv y down) a straight fill keeps.
void StraightFill(const Image& image, Rect& r, glm::vec2& uvMin, glm::vec2& uvMax) {
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const bool fromEnd = image.fillOrigin == 1;
    if (image.fillMethod == FillMethod::Horizontal) {
        const float w = r.size.x * f;
        // Rectangle and texture are cut together, so the picture is cropped, not squeezed. At 0.25
        // of 200 units, 50 remain, min.x moves by 150 and uvMin.x goes from 0 to 0.75.
        if (fromEnd) {
            r.min.x += r.size.x - w;
            uvMin.x = uvMax.x - (uvMax.x - uvMin.x) * f;
        } else {
            uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * f;
        }
        r.size.x = w;
    } else if (image.fillMethod == FillMethod::Vertical) {
        const float h = r.size.y * f;
        if (fromEnd) {  // from the top: uv y counts down from the top
            r.min.y += r.size.y - h;
            uvMax.y = uvMin.y + (uvMax.y - uvMin.y) * f;
        } else {
            // Filling from the bottom keeps the lower part of the texture, the high end of uv y:
            // at 0.25, uvMin.y goes from 0 to 0.75.
            uvMin.y = uvMax.y - (uvMax.y - uvMin.y) * f;
        }
        r.size.y = h;
    }
}

// `r` shrunk to the sprite's aspect, centred.
Rect FitAspect(const Rect& r, const glm::vec2& spriteSize) {
    // A sprite without a size leaves the rectangle as it is; the divisions below need positive
    // sizes.
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.size.x <= 0 || r.size.y <= 0) return r;
    const float aspect = spriteSize.x / spriteSize.y;
    glm::vec2 size = r.size;
    // The side that is too long shrinks: a square sprite in 200 by 100 gives 100 by 100.
    if (size.x / size.y > aspect) {
        size.x = size.y * aspect;
    } else {
        size.y = size.x / aspect;
    }
    return Rect{r.Center() - size * 0.5f, size};
}

// Splits `text` into lines at '\n' and, when `wrapWidth` > 0, where words overflow it.
std::vector<std::pair<const char*, const char*>> Lines(ImFont* font, float size,
                                                       const std::string& text, float wrapWidth) {
    // The pairs point into `text`, so they are valid only while that string lives unchanged.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.c_str();
    const char* end = s + text.size();
    // The bound includes `end`, so a trailing newline yields an empty last line: "a\n" gives two
    // lines, which count towards the block height.
    while (s <= end) {
        const char* lineEnd = std::find(s, end, '\n');
        const char* begin = s;
        while (wrapWidth > 0 && begin < lineEnd) {
            const char* cut =
                font->CalcWordWrapPositionA(size / font->FontSize, begin, lineEnd, wrapWidth);
            // A cut at `begin` makes no progress and would loop forever, so the remainder is kept
            // as one line.
            if (cut >= lineEnd || cut == begin) break;
            lines.emplace_back(begin, cut);
            // Spaces at the cut are dropped so that the continued line does not start indented.
            begin = cut;
            while (begin < lineEnd && *begin == ' ') ++begin;
        }
        lines.emplace_back(begin, lineEnd);
        if (lineEnd == end) break;
        s = lineEnd + 1;
    }
    return lines;
}

}  // namespace

ImVec2 CanvasPainter::ToList(const Placement& p, const glm::vec2& local) const {
    const glm::vec2 s = p.ToScreen(local);
    // Draw lists count y downwards: on a screen 720 high, y 700 becomes 20.
    return ImVec2(s.x, _screenHeight - s.y);
}

void CanvasPainter::Paint(const std::vector<LayoutEntry>& layout) {
    for (const LayoutEntry& entry : layout) {
        if (!entry.rect) continue;
        if (const Image* image = entry.rect->DrawnImage()) PaintImage(entry, *image);
        if (const Text* text = entry.rect->DrawnText()) PaintText(entry, *text);
    }
}

void CanvasPainter::PaintImage(const LayoutEntry& entry, const Image& image) {
    const Color drawColor = image.DrawColor();
    // A fill of zero returns here as well, so an empty bar shows no outline either.
    if (drawColor.a <= 0 || (image.fillMethod != FillMethod::None && image.fillAmount <= 0)) return;
    const Placement& p = entry.placement;
    const ImU32 color = ToImColor(drawColor);
    Rect r = p.local;
    ImTextureID texture = nullptr;
    bool spriteMissing = false;
    if (!image.sprite.Empty()) {
        const std::string who = Who(entry, "Image");
        const glm::vec2 size = _sprites.Size(image.sprite.path, who);
        spriteMissing = size.x <= 0;
        if (image.preserveAspect) r = FitAspect(r, size);
        texture = reinterpret_cast<ImTextureID>(
            static_cast<intptr_t>(_sprites.Texture(image.sprite.path, who, _hasGl)));
        // With GL, a null texture also counts as missing; without GL it does not.
        if (!texture && _hasGl) spriteMissing = true;
    }
    glm::vec2 uvMin(0, 0), uvMax(1, 1);
    if (image.fillMethod == FillMethod::Radial360) {
        // The fan returns at once, so cornerRadius and the outline apply only to the other fills.
        FillRadial(p, r, uvMin, uvMax, image, color, texture);
        return;
    }
    if (image.fillMethod != FillMethod::None) StraightFill(image, r, uvMin, uvMax);
    const glm::vec2 scale = AxisScale(p);
    // The smaller scale is used for the radius, so corners stay round under uneven scaling: 8
    // units at scale 3 by 2 give 16 pixels.
    const float radius = image.cornerRadius * std::min(scale.x, scale.y);
    const bool aligned = AxisAligned(p);
    // Corners in draw-list space: lower left, upper left, upper right, lower right.
    const ImVec2 ll = ToList(p, r.min), ul = ToList(p, {r.min.x, r.Max().y}),
                 ur = ToList(p, r.Max()), lr = ToList(p, {r.Max().x, r.min.y});
    // Without a usable sprite the later branches paint the same area in the plain colour, so the
    // element stays visible.
    if (texture && !spriteMissing) {
        if (aligned) {
            _list.AddImageRounded(texture, ul, lr, ImVec2(uvMin.x, uvMin.y),
                                  ImVec2(uvMax.x, uvMax.y), color, radius);
        } else {
            // Quads take no radius, so a rotated image has square corners.
            _list.AddImageQuad(texture, ul, ur, lr, ll, ImVec2(uvMin.x, uvMin.y),
                               ImVec2(uvMax.x, uvMin.y), ImVec2(uvMax.x, uvMax.y),
                               ImVec2(uvMin.x, uvMax.y), color);
        }
    } else if (aligned) {
        _list.AddRectFilled(ul, lr, color, radius);
    } else {
        _list.AddQuadFilled(ul, ur, lr, ll, color);
    }
    if (image.outlineWidth > 0) {
        const ImU32 outline = ToImColor(FadedBy(image.outlineColor, drawColor.a));
        const float thickness = image.outlineWidth * std::min(scale.x, scale.y);
        if (aligned) {
            // A stroke is centred on its path, so moving it in by half its thickness keeps it
            // inside the rectangle: 4 pixels thick means 2 inwards, and a radius of 10 becomes 8.
            const float inset = thickness * 0.5f;
            _list.AddRect(ImVec2(ul.x + inset, ul.y + inset), ImVec2(lr.x - inset, lr.y - inset),
                          outline, std::max(0.0f, radius - inset), 0, thickness);
        } else {
            const ImVec2 points[] = {ul, ur, lr, ll};
            _list.AddPolyline(points, 4, outline, ImDrawFlags_Closed, thickness);
        }
    }
}

void CanvasPainter::FillRadial(const Placement& p, const Rect& r, const glm::vec2& uvMin,
                               const glm::vec2& uvMax, const Image& image, ImU32 color,
                               ImTextureID texture) {
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // Segments follow the fill, so each spans at most about 5 degrees: a quarter turn uses 18. At
    // least one is needed for the division below.
    const int segments = std::max(1, static_cast<int>(std::ceil(kRadialSegments * f)));
    const glm::vec2 centre = r.Center();
    const glm::vec2 half = r.size * 0.5f;
    const float direction =
        image.fillOrigin == 1 ? 1.0f : -1.0f;  // clockwise from the top by default
    // Finds where a ray from the centre leaves the rectangle, taking the nearer of the side and
    // the top or bottom edge. For half sizes 100 by 50, a clockwise turn of 0.125 points 45
    // degrees up and right; tx is about 141, ty about 71, so the point is (50, 50) from the
    // centre. FLT_MAX removes an edge the ray runs parallel to.
    auto boundary = [&](float turn) {
        const float a = glm::half_pi<float>() + direction * turn * glm::two_pi<float>();
        const glm::vec2 d(std::cos(a), std::sin(a));
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : FLT_MAX;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : FLT_MAX;
        return centre + d * std::min(tx, ty);
    };
    auto uvOf = [&](const glm::vec2& local) {
        const glm::vec2 t = (local - r.min) / r.size;
        return ImVec2(uvMin.x + (uvMax.x - uvMin.x) * t.x,
                      uvMin.y + (uvMax.y - uvMin.y) * (1 - t.y));
    };
    const bool textured = texture != nullptr;
    // Untextured vertices sample the font atlas's white pixel, so only the vertex colour shows.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    if (textured) _list.PushTextureID(texture);
    // The reservation must match the writes exactly: the centre plus segments + 1 edge points, and
    // three indices per triangle. 18 segments take 20 vertices and 54 indices.
    _list.PrimReserve(segments * 3, segments + 2);
    // Read after PrimReserve, which may restart the index count, and before the vertex writes
    // advance it.
    const auto base = static_cast<ImDrawIdx>(_list._VtxCurrentIdx);
    _list.PrimWriteVtx(ToList(p, centre), textured ? uvOf(centre) : white, color);
    for (int i = 0; i <= segments; ++i) {
        const glm::vec2 point = boundary(f * static_cast<float>(i) / static_cast<float>(segments));
        _list.PrimWriteVtx(ToList(p, point), textured ? uvOf(point) : white, color);
    }
    for (int i = 0; i < segments; ++i) {
        _list.PrimWriteIdx(base);
        _list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        _list.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    if (textured) _list.PopTextureID();
}

void CanvasPainter::PaintText(const LayoutEntry& entry, const Text& text) {
    const Color drawColor = text.DrawColor();
    if (text.text.empty() || drawColor.a <= 0) return;
    const Placement& p = entry.placement;
    const glm::vec2 scale = AxisScale(p);
    const float size = text.fontSize * scale.y;
    if (size < 1) return;
    ImFont* font = _imgui.Font(text.font);
    // The element's bounds in draw-list space.
    const ImVec2 corners[] = {ToList(p, p.local.min), ToList(p, p.local.Max()),
                              ToList(p, {p.local.min.x, p.local.Max().y}),
                              ToList(p, {p.local.Max().x, p.local.min.y})};
    // Grown over all four corners, since under rotation any of them can be the extreme one.
    ImVec2 lo = corners[0], hi = corners[0];
    for (const ImVec2& c : corners) {
        lo = ImVec2(std::min(lo.x, c.x), std::min(lo.y, c.y));
        hi = ImVec2(std::max(hi.x, c.x), std::max(hi.y, c.y));
    }
    // The bounds and the font size are both in pixels, so they compare directly; a width of 0
    // turns wrapping off.
    const auto lines = Lines(font, size, text.text, text.wrap ? hi.x - lo.x : 0);
    const float lineHeight = size;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Relies on TextAlignment listing rows of three: MiddleRight is 5, giving column 2 and row 1.
    // Reordering the enum would break this.
    const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    float y = row == 0 ? lo.y : row == 1 ? (lo.y + hi.y - blockHeight) * 0.5f : hi.y - blockHeight;

    const ImU32 fill = ToImColor(drawColor);
    const ImU32 outline = ToImColor(FadedBy(text.outlineColor, drawColor.a));
    const ImU32 shadow = ToImColor(FadedBy(text.shadowColor, drawColor.a));
    const float outlinePx = text.outlineWidth * scale.y;
    // The offset is given y up, so its y is negated for the draw list.
    const ImVec2 shadowPx(text.shadowOffset.x * scale.x, -text.shadowOffset.y * scale.y);
    for (const auto& [begin, end] : lines) {
        const float width = font->CalcTextSizeA(size, FLT_MAX, 0, begin, end).x;
        const float x = column == 0   ? lo.x
                        : column == 1 ? (lo.x + hi.x - width) * 0.5f
                                      : hi.x - width;
        // Glyphs start on whole pixels, while y itself stays unrounded so that rounding does not
        // add up from line to line.
        const ImVec2 at(std::round(x), std::round(y));
        // Shadow, outline and fill are drawn in that order, each covering the one before.
        if (text.shadowOffset != glm::vec2(0.0f) && text.shadowColor.a > 0)
            _list.AddText(font, size, ImVec2(at.x + shadowPx.x, at.y + shadowPx.y), shadow, begin,
                          end);
        if (outlinePx > 0 && text.outlineColor.a > 0) {
            for (int i = 0; i < kOutlineSteps; ++i) {
                const float a = glm::two_pi<float>() * static_cast<float>(i) / kOutlineSteps;
                _list.AddText(
                    font, size,
                    ImVec2(at.x + std::cos(a) * outlinePx, at.y + std::sin(a) * outlinePx), outline,
                    begin, end);
            }
        }
        _list.AddText(font, size, at, fill, begin, end);
        y += lineHeight;
    }
}

}  // namespace engine::ui::detail
