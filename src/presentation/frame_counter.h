// FPSCounter: an optional on-screen frame-rate read-out, updated twice a second, that can also cap
// the frame rate.
// The rate is that of the last frame (its game duration); a frame of zero length keeps the last value.
// Cost: one routine waking every 0.5 s real time and one text change.
#pragma once

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_text.h"

class FPSCounter : public Component {
public:
    bool displayFPS = false;    ///< Off: the counter's object deactivates itself on its first tick.
    Ref<UiText> FPSDisplayTxt;  ///< Where the read-out goes.
    bool clampFps = false;      ///< Also set the target frame rate.
    int fpsCount = 60;          ///< Target frame rate used with clampFps. [1/s] [Limit: > 0]

    /// Applies the cap and starts the read-out.
    void SetUpFPSCounter();

    /// The last rate shown. [1/s]
    float fps() const { return fps_; }

protected:
    void FirstTick() override;

private:
    Routine ReadOut();
    float fps_ = 0;
};
