// In a browser: the page's vibrate call, where the browser has one (phones; desktops and some phone
// browsers have none, and then nothing happens).
#include <emscripten/emscripten.h>

#include "platform/haptics/haptics.h"

// clang-format off
EM_JS(void, school_vibrate, (int milliseconds), {
    if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(milliseconds);
});
// clang-format on

namespace {
class BrowserHaptics final : public HapticsBackend {
public:
    void Vibrate(int milliseconds) override { school_vibrate(milliseconds); }
};
}  // namespace

std::unique_ptr<HapticsBackend> MakePlatformHaptics() { return std::make_unique<BrowserHaptics>(); }
