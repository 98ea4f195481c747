// OffscreenGl: a GL 3.3 core context with no window on screen (SDL's offscreen driver, EGL underneath),
// for screenshots, tests and benchmarks on machines without a display.
// Cost: opening takes ~0.3 s (driver start); nothing per frame.
#pragma once

#include <memory>
#include <string>

class OffscreenGl {
public:
    /// Null with `error` set when no context can be made.
    static std::unique_ptr<OffscreenGl> Open(std::string& error);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    /// True when some GL context is current on this thread (a game window's, for instance).
    static bool AnyCurrent();

private:
    OffscreenGl() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
};
