// Canvas: the root of a UI tree drawn flat over the screen, with the scale from canvas units to pixels.
// Cost: scaleFactor() is two log2 and one exp2; nothing runs per frame.
#pragma once

#include "platform/math.h"
#include "platform/ui/ui_element.h"

enum class CanvasScaleMode {
    ConstantPixelSize,    ///< one canvas unit is `constantScale` pixels
    ScaleWithScreenSize,  ///< canvas units follow the screen, fitted to the reference resolution
};

class Canvas : public UiElement {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};  ///< Screen the layout is made for. [px] [Limit: > 0 each]
    float match = 0.5f;                    ///< Which screen side the scale follows: 0 width, 1 height. [0..1]
    float constantScale = 1;               ///< ConstantPixelSize only. [px per canvas unit] [Limit: > 0]
    int sortOrder = 0;  ///< Higher draws later, on top; ties: the canvas enabled first draws first.

    /// Pixels per canvas unit on a screen of `screen` [px].
    float ScaleFactor(Vec2 screen) const;
    /// The same for the input service's current screen size.
    float scaleFactor() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// ScaleWithScreenSize blends the width and height ratios geometrically: with rw = screen.x / ref.x and
// rh = screen.y / ref.y the factor is rw^(1 - match) · rh^match, so match 0.5 on a screen twice as wide
// and half as tall keeps the scale at 1, where a plain average would grow it. The canvas's own rect is
// the whole screen: screen / factor canvas units. A canvas below another canvas starts a tree of its own
// (its own scale and order); the outer tree stops at it. Canvases are always screen-flat; to place UI
// over a world object, give a rect in a canvas a WorldPanel.
