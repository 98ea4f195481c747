// UiImage: a filled rect (a sprite by name, or plain colour), optionally filled only in part, and the
// thing the UI's hit test looks for.
// Cost: plain data; nothing runs per frame.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/ui/ui_element.h"

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where the fill starts: Left/Right for Horizontal, Top/Bottom for Vertical, the start angle for Radial360.
enum class FillOrigin { Left, Right, Top, Bottom };

class UiImage : public UiElement {
public:
    RgbaF color{1, 1, 1, 1};  ///< [0..1] per channel
    std::string sprite;       ///< Sprite name for the renderer; empty draws a plain rect.
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;       ///< Shown part; read through fill(). [0..1]
    bool fillClockwise = true;  ///< Radial360 only.
    bool raycastTarget = true;  ///< Hit by pointers (and so blocks the joystick and what lies below).

    /// fillAmount clamped to [0, 1] (an overshooting tween or a scene value out of range).
    float fill() const;
    void SetFillAmount(float amount);
};
