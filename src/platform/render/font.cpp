/*
 * Copies the baked glyph metrics into a sorted table, then measures and places UTF-8 text with
 * them. LayOut splits the text into lines, gets each line's width from LineWidth and emits quads
 * along a moving pen; both read code points through NextCodepoint and look them up with Glyph.
 * Metrics stay at bake size and are scaled by the requested line height over bakeHeight_.
 */
#include "platform/render/font.h"

#include <algorithm>

#include "font_atlas_data.h"

const Font& Font::Builtin() {
    static const Font font;  // immutable data baked into the program
    return font;
}

Font::Font() {
    using namespace font_data;
    atlas_ = kAtlas;
    width_ = kAtlasWidth;
    height_ = kAtlasHeight;
    ascent_ = kAscent;
    bakeHeight_ = kAscent - kDescent;
    distancePerPixel_ = kDistanceScale;
    for (const BakedGlyph& g : kGlyphs)
        glyphs_.push_back({g.codepoint, Vec2(g.x, g.y), Vec2(g.w, g.h), Vec2(g.xoff, g.yoff), g.advance});
    // Glyph's binary search needs this order, and fallback_ is an index into it, so it is looked
    // up after sorting.
    std::sort(glyphs_.begin(), glyphs_.end(),
              [](const FontGlyph& a, const FontGlyph& b) { return a.codepoint < b.codepoint; });
    for (size_t i = 0; i < glyphs_.size(); ++i)
        if (glyphs_[i].codepoint == '?') fallback_ = i;
}

const FontGlyph& Font::Glyph(uint32_t codepoint) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const FontGlyph& g, uint32_t c) { return g.codepoint < c; });
    return it != glyphs_.end() && it->codepoint == codepoint ? *it : glyphs_[fallback_];
}

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte tells how many continuation bytes follow; -1 marks a stray continuation byte.
    // The euro sign E2 82 AC gives extra = 2 and builds 0x2, 0x82, then 0x20AC.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = b & (0x3Fu >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks a sequence is not consumed, so the next call starts at it. The lead
        // byte is already passed, so callers' loops still advance.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

float Font::LineWidth(std::string_view utf8, float pixels) const {
    const float scale = pixels / bakeHeight_;
    float w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') break;
        w += Glyph(cp).advance * scale;
    }
    return w;
}

void Font::LayOut(std::string_view utf8, const ScreenRect& rect, float pixels, TextAlign align,
                  std::vector<GlyphQuad>& out) const {
    if (pixels <= 0) return;
    const float scale = pixels / bakeHeight_;
    const int lines = 1 + static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n'));
    // Centres the block, then drops from its top to the first baseline: two lines of 20 px around
    // y = 100 start at 80.
    float baseline = rect.center().y - pixels * static_cast<float>(lines) * 0.5f + ascent_ * scale;
    size_t start = 0;
    // With <=, a text that is empty or ends in '\n' still gets its last, empty line, matching the
    // count in `lines`.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        const std::string_view line = utf8.substr(start, end - start);
        const float width = LineWidth(line, pixels);
        float pen = align == TextAlign::Left    ? rect.min.x
                    : align == TextAlign::Right ? rect.max().x - width
                                                : rect.center().x - width * 0.5f;
        for (size_t i = 0; i < line.size();) {
            const FontGlyph& g = Glyph(NextCodepoint(line, i));
            // Glyphs without an image, such as a space, move the pen but add no quad.
            if (g.atlasSize.x > 0) {
                GlyphQuad q;
                q.rect.min = Vec2(pen, baseline) + g.offset * scale;
                q.rect.size = g.atlasSize * scale;
                const Vec2 atlas(static_cast<float>(width_), static_cast<float>(height_));
                q.uv = Vec4(g.atlasMin / atlas, (g.atlasMin + g.atlasSize) / atlas);
                out.push_back(q);
            }
            pen += g.advance * scale;
        }
        baseline += pixels;
        start = end + 1;
    }
}
