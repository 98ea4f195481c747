// UiRect: where a UI element sits inside its parent's rect (anchors, pivot, position and size in canvas
// units), and the layout step that turns it into a screen rect.
// Cost: LayOutRect is a dozen multiply-adds; the Ui service runs it once per element per layout.
#pragma once

#include <cstdint>

#include "platform/math.h"
#include "platform/ui/ui_element.h"

/// A rectangle on the screen. [px] from the top-left corner, y down.
struct ScreenRect {
    Vec2 min{0};
    Vec2 size{0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    /// Edges included on the top and left, excluded on the bottom and right, so touching rects never
    /// both claim a pixel.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
};

/// A laid-out rect and its pixels per canvas unit, which its children inherit.
struct UiFrame {
    ScreenRect rect;
    Vec2 scale{1};  ///< [px per canvas unit] per axis
};

class UiRect : public UiElement {
public:
    Vec2 anchorMin{0.5f, 0.5f};   ///< Fraction of the parent rect, from its top-left. [0..1] each
    Vec2 anchorMax{0.5f, 0.5f};   ///< [0..1] each, >= anchorMin
    Vec2 pivot{0.5f, 0.5f};       ///< Fraction of this rect that sits at the position. [0..1] each
    Vec2 anchoredPosition{0, 0};  ///< Pivot from its anchor point. [canvas units] y down
    Vec2 size{100, 100};          ///< Added to the span between the anchors. [canvas units]

    /// The screen rect from the Ui's latest layout; meaningful only while shown().
    const ScreenRect& screenRect() const { return screenRect_; }
    /// Laid out (active, under an active canvas, not a hidden world panel) by the Ui's latest layout.
    bool shown() const;

private:
    friend class Ui;
    ScreenRect screenRect_;
    uint64_t layoutSerial_ = 0;  // the Ui layout that last placed this rect
};

/// The frame of a child laid out by `r` inside `parent`. `offset` [canvas units] and `scale` come from
/// the object's transform (local position x, y and local scale x, y).
UiFrame LayOutRect(const UiRect& r, Vec2 offset, Vec2 scale, const UiFrame& parent);

// Layout, in short. Canvas units are screen pixels divided by the canvas's scale factor. For each axis,
// the anchors pick two points of the parent rect (anchorMin, anchorMax as fractions from its top-left);
// the rect spans the distance between them plus `size` (so with equal anchors `size` is the size, and
// with anchors 0 and 1 a size of -20 leaves 10 units free on each side). The pivot point lies at the
// same fraction `pivot` between the anchors, moved by anchoredPosition; the rect is placed so that its
// own `pivot` fraction is there. The object's local position (x, y) adds to anchoredPosition, so
// move tweens move UI, and its local scale (x, y) scales the rect about the pivot and everything
// below it (punch-scale tweens). Rotation is ignored. An object without a UiRect under a canvas takes
// its parent's rect as it is. y grows downwards everywhere, as on the screen.
