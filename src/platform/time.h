// Game and real clocks, sampled once per frame by the runner.
#pragma once

#include <cstdint>

struct Clock {
    double time = 0;          ///< Game seconds since the world started. [s]
    double realTime = 0;      ///< Real seconds since the world started (simulated in headless runs). [s]
    float deltaTime = 0;      ///< Game duration of the current frame. [s] [Limit: >= 0]
    float realDeltaTime = 0;  ///< Real duration of the current frame. [s] [Limit: >= 0]
    int64_t frameCount = 0;   ///< Frames started so far; the first frame is 1.
    /// Frames per second the window loop aims for; <= 0 means "as the display allows". Last writer wins;
    /// headless runs ignore it.
    int targetFrameRate = -1;

    void Advance(float dt, float realDt) {
        deltaTime = dt;
        realDeltaTime = realDt;
        time += dt;
        realTime += realDt;
        ++frameCount;
    }
};
