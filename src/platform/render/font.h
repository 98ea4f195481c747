// The UI font: glyph metrics of the distance-field atlas baked at build time (DejaVu Sans Bold, ASCII
// and the euro sign), and the line layout that turns a text into glyph quads.
// Cost: a glyph lookup is a short search over ~100 entries; a layout is O(characters), no allocation
// beyond the output list's growth.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

struct FontGlyph {
    uint32_t codepoint = 0;
    Vec2 atlasMin{0}, atlasSize{0};  ///< [texels]
    Vec2 offset{0};     ///< top-left corner from the pen on the baseline, y down [px at bake size]
    float advance = 0;  ///< [px at bake size]
};

/// One glyph placed on the screen.
struct GlyphQuad {
    ScreenRect rect;  ///< [px] y down
    Vec4 uv{0};       ///< min u, min v, max u, max v in the atlas [0..1]
};

class Font {
public:
    /// The baked font (built into the program).
    static const Font& Builtin();

    int atlasWidth() const { return width_; }
    int atlasHeight() const { return height_; }
    /// One byte per texel, row by row from the top; 0.5 is the glyph edge. [0..255]
    const unsigned char* atlas() const { return atlas_; }
    /// Atlas units (0..1) of distance field per screen pixel at the bake size; the shader's edge softness.
    float distancePerPixel() const { return distancePerPixel_; }
    float bakeHeight() const { return bakeHeight_; }  ///< [px] ascent + descent at bake size

    /// The glyph of a code point; '?' for code points the atlas lacks.
    const FontGlyph& Glyph(uint32_t codepoint) const;
    /// Width of one line at line height `pixels`. [px]
    float LineWidth(std::string_view utf8, float pixels) const;
    /// Lays out `utf8` in `rect` with line height `pixels`: lines split at '\n', aligned horizontally,
    /// centred vertically as a block. Appends to `out`.
    void LayOut(std::string_view utf8, const ScreenRect& rect, float pixels, TextAlign align,
                std::vector<GlyphQuad>& out) const;

private:
    Font();
    std::vector<FontGlyph> glyphs_;  // sorted by code point
    const unsigned char* atlas_ = nullptr;
    int width_ = 0, height_ = 0;
    float ascent_ = 0, bakeHeight_ = 0, distancePerPixel_ = 0;
    size_t fallback_ = 0;
};

/// The next code point of `s` from `i` (advanced past it); invalid bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);
