// OffscreenGl: a GL context with no window on screen, for screenshots, tests and benchmarks on machines
// without a display. One implementation per target, beside the Window's (platform/app/window.h):
// offscreen_gl_sdl.cpp on the desktop (GL 3.3 core on SDL's offscreen driver, EGL underneath).
// One per process, opened on first use and kept until the process ends: loading the GL driver takes
// ~0.3 s, and Mesa's drivers leave what they allocated behind when they are unloaded.
// Cost: the first call ~0.3 s; later ones make the context current (a few µs); nothing per frame.
#pragma once

#include <string>

class OffscreenGl {
public:
    /// Makes the process's offscreen context current, opening it first if needed. False with `error` set
    /// when no context can be made (a later call tries again).
    static bool MakeCurrent(std::string& error);

    /// True when some GL context is current on this thread (a game window's, for instance).
    static bool AnyCurrent();
};
