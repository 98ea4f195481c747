/*
 * Turns UI draw items into a flat list of quads whose params tell the UI shaders which shape to
 * draw and how much of it. Build empties the list, then appends images and text in item order and
 * the joystick last, so list order is draw order. The quads hold until the next Build.
 */
#include "platform/render/ui_batch.h"

#include <algorithm>

#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace {

constexpr float kBoldEdge = 0.5f;
// The text shader fills where the sampled distance exceeds the edge, so a higher edge gives
// thinner strokes.
constexpr float kRegularEdge = 0.59f;  // about 0.7 bake pixels thinner

float Kind(UiQuadKind k) { return static_cast<float>(k); }

// Packs three values into one float. Method 3, origin 2, clockwise gives 24 + 4 + 1 = 29; the
// shader gets back 29 / 8 = 3, 29 / 2 - 12 = 2 and an odd remainder. The origin must stay within
// 0..3 or it spills into the method.
float FillCode(const UiImage& image) {
    return static_cast<float>(static_cast<int>(image.fillMethod) * 8 +
                              static_cast<int>(image.fillOrigin) * 2 + (image.fillClockwise ? 1 : 0));
}

Vec4 RectOf(const ScreenRect& r) { return {r.min.x, r.min.y, r.size.x, r.size.y}; }

}  // namespace

void UiBatch::Build(const std::vector<UiDrawItem>& items, const JoystickView* joystick, const Font& font) {
    quads_.clear();
    for (const UiDrawItem& item : items) {
        if (item.color.a <= 0) continue;
        if (item.kind == UiDrawKind::Image)
            AddImage(item);
        else
            AddText(item, font);
    }
    if (joystick) AddJoystick(*joystick);
}

void UiBatch::AddImage(const UiDrawItem& item) {
    if (item.rect.size.x <= 0 || item.rect.size.y <= 0) return;
    UiQuad q;
    q.rect = RectOf(item.rect);
    q.color = item.color;
    UiQuadKind kind = UiQuadKind::Rect;
    float extra = 0;
    // Code 0 means method 0, for which the shader skips its fill tests.
    float fill = 1, code = 0;
    if (const UiImage* image = item.image) {
        if (image->sprite == "circle") {
            kind = UiQuadKind::Disc;
        } else if (image->sprite == "ring") {
            kind = UiQuadKind::Ring;
            extra = 0.7f;
        } else if (image->sprite == "rounded") {
            kind = UiQuadKind::RoundedRect;
            // In pixels, as the shader measures corners: a 100 × 40 rect gets a radius of 10.
            extra = 0.25f * std::min(item.rect.size.x, item.rect.size.y);
        }
        if (image->fillMethod != FillMethod::None) {
            fill = item.fill;
            code = FillCode(*image);
            // The shader keeps pixels where t equals the fill, so an empty bar could still show a
            // sliver.
            if (fill <= 0) return;
        }
    }
    q.params = Vec4(Kind(kind), fill, code, extra);
    quads_.push_back(q);
}

void UiBatch::AddText(const UiDrawItem& item, const Font& font) {
    const UiText* text = item.text;
    if (!text || text->text.empty()) return;
    // Scratch list shared by all texts; cleared so that the loop below sees this text's glyphs
    // alone.
    glyphs_.clear();
    font.LayOut(text->text, item.rect, item.fontPixels, text->alignment, glyphs_);
    const float edge = text->bold ? kBoldEdge : kRegularEdge;
    for (const GlyphQuad& g : glyphs_) {
        UiQuad q;
        q.rect = RectOf(g.rect);
        q.uv = g.uv;
        q.color = item.color;
        q.params = Vec4(Kind(UiQuadKind::Glyph), 1, 0, edge);
        quads_.push_back(q);
    }
}

void UiBatch::AddJoystick(const JoystickView& v) {
    if (v.radius <= 0) return;
    // The ring shows the knob's travel; the knob sits at the finger while held.
    const float ring = v.radius * 1.25f;
    UiQuad base;
    base.rect = Vec4(v.center - Vec2(ring), Vec2(ring * 2));
    base.color = {0, 0, 0, v.active ? 0.22f : 0.14f};
    base.params = Vec4(Kind(UiQuadKind::Disc), 1, 0, 0);
    quads_.push_back(base);
    // Copying the base keeps its rect, so the ring lies on the disc's rim. With v.radius 100 the
    // outer radius is 125 px and the inner 0.88 × 125 = 110 px.
    UiQuad edge = base;
    edge.color = {1, 1, 1, v.active ? 0.85f : 0.6f};
    edge.params = Vec4(Kind(UiQuadKind::Ring), 1, 0, 0.88f);
    quads_.push_back(edge);
    const float knob = v.radius * 0.55f;
    UiQuad k;
    k.rect = Vec4(v.knob - Vec2(knob), Vec2(knob * 2));
    k.color = {1, 1, 1, v.active ? 0.95f : 0.75f};
    k.params = Vec4(Kind(UiQuadKind::Disc), 1, 0, 0);
    quads_.push_back(k);
}
