/*
 * Computes how many pixels one canvas unit covers on a given screen, and keeps the canvas
 * registered with the Ui service between enable and disable.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

float Canvas::ScaleFactor(Vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1.0f;
    // The divisions and logarithms below need positive sizes.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // With reference 1080x1920, screen 2160x1920 and match 0.5, the logs are 1 and 0, giving
    // 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const { return ScaleFactor(world().GetOrCreate<Input>().screenSize()); }

void Canvas::OnEnable() {
    UiElement::OnEnable();
    world().GetOrCreate<Ui>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    world().GetOrCreate<Ui>().RemoveCanvas(*this);
    UiElement::OnDisable();
}
