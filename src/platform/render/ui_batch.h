// UiBatch: the UI draw list (and the on-screen joystick) as screen quads for one instanced draw: plain
// and partly filled rects, discs, rings and distance-field glyphs, back to front.
// Cost: O(draw items + characters of text) per frame; no allocation once the lists have grown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/on_screen_joystick.h"
#include "platform/math.h"
#include "platform/render/font.h"
#include "platform/ui/ui_draw_list.h"

/// What the UI shader draws for one quad.
enum class UiQuadKind : uint8_t { Rect, Glyph, Disc, Ring, RoundedRect };

/// One quad as the shader reads it.
struct UiQuad {
    Vec4 rect{0};  ///< x, y, width, height [px] y down
    Vec4 uv{0};    ///< atlas rect for glyphs [0..1]
    RgbaF color;
    /// kind; fill amount [0..1]; fill code (method × 8 + origin × 2 + clockwise); an extra value: a
    /// glyph's edge in the atlas, a ring's inner radius [share of the outer], a corner radius [px]
    Vec4 params{0};
};

class UiBatch {
public:
    /// Rebuilds the quads from `items`, then the joystick on top when `joystick` is given.
    void Build(const std::vector<UiDrawItem>& items, const JoystickView* joystick, const Font& font);
    const std::vector<UiQuad>& quads() const { return quads_; }

private:
    void AddImage(const UiDrawItem& item);
    void AddText(const UiDrawItem& item, const Font& font);
    void AddJoystick(const JoystickView& v);
    std::vector<UiQuad> quads_;
    std::vector<GlyphQuad> glyphs_;
};

// Sprites: there are no image files; an image's sprite name picks a shape: "circle" a disc, "ring" a
// ring, "rounded" a rect with round corners (a quarter of its short side); anything else a plain rect.
// Text: the atlas is bold; regular text moves the edge inwards, so one atlas gives both weights.
