/*
 * Clamps the fill amount on writing and again on reading, because fillAmount is public and can be
 * set directly.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>

namespace {
float Clamp01(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as 0
}  // namespace

float UiImage::fill() const { return Clamp01(fillAmount); }

void UiImage::SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
