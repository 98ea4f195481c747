#include "presentation/frame_counter.h"

#include <climits>
#include <cmath>

#include "platform/log.h"
#include "platform/routine/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace {
constexpr float kReadOutSeconds = 0.5f;
constexpr float kMaxRate = 1e9f;  // keeps the cut to int defined for absurdly short frames
}  // namespace

void FPSCounter::FirstTick() {
    if (!displayFPS) {
        gameObject().SetActive(false);
        return;
    }
    SetUpFPSCounter();
}

void FPSCounter::SetUpFPSCounter() {
    if (clampFps) world().clock().targetFrameRate = fpsCount;
    StartRoutine(ReadOut());
}

Routine FPSCounter::ReadOut() {
    for (;;) {
        co_await WaitRealtime(kReadOutSeconds);
        const float dt = time().deltaTime;
        // A frame of zero length has no rate: the last value stays on screen.
        if (!(dt > 0)) continue;
        fps_ = std::floor(std::fmin(1.0f / dt, kMaxRate));
        if (UiText* text = FPSDisplayTxt.Get()) text->SetText(Format("%d FPS", static_cast<int>(fps_)));
    }
}
