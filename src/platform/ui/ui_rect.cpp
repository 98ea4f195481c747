/*
 * Turns anchors, pivot and size into pixels, and tells whether the latest layout placed a rect.
 */
#include "platform/ui/ui_rect.h"

#include "platform/scene/world.h"
#include "platform/ui/ui.h"

bool UiRect::shown() const {
    // Serial 0 means never placed, so it counts as hidden whatever the Ui's serial is.
    return layoutSerial_ != 0 && layoutSerial_ == world().GetOrCreate<Ui>().layoutSerial();
}

UiFrame LayOutRect(const UiRect& r, Vec2 offset, Vec2 scale, const UiFrame& parent) {
    const Vec2 a0 = parent.rect.min + r.anchorMin * parent.rect.size;
    const Vec2 a1 = parent.rect.min + r.anchorMax * parent.rect.size;
    const Vec2 s = glm::abs(scale);
    // Parent 200 px wide at scale 2, anchors 0 and 1, size -20: 200 - 40 = 160 px; a negative
    // result becomes 0.
    const Vec2 size = glm::max(a1 - a0 + r.size * parent.scale, Vec2(0)) * s;
    const Vec2 pivotAt = a0 + (a1 - a0) * r.pivot + (r.anchoredPosition + offset) * parent.scale;
    return {{pivotAt - r.pivot * size, size}, parent.scale * s};
}
