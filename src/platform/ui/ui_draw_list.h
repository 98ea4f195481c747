// UiDrawItem: one image or text for the renderer, laid out and coloured, in drawing order.
// Cost: plain data.
#pragma once

#include <cstdint>

#include "platform/math.h"
#include "platform/ui/ui_rect.h"

class UiImage;
class UiText;

enum class UiDrawKind : uint8_t { Image, Text };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    ScreenRect rect;       ///< [px] y down
    RgbaF color;           ///< Final colour: an image's is times its button's tint. [0..1] per channel
    float scale = 1;       ///< Vertical pixels per canvas unit, for sizes the renderer adds. [px]
    float fill = 1;        ///< Image: the fill amount, clamped. [0..1]
    float fontPixels = 0;  ///< Text: the font size on screen. [px]
    const UiImage* image = nullptr;  ///< Image: sprite and fill method, origin, direction
    const UiText* text = nullptr;    ///< Text: the string, alignment, bold
    int canvasSortOrder = 0;
};
