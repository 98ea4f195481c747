// Window: where a played game shows its frames and gets its input: events, the drawable size, the buffer
// swap and the GL context the renderer draws with. One implementation per target, chosen by the build:
// window_sdl.cpp on the desktop (SDL2, GL 3.3 core), window_html5.cpp in a browser (the page's canvas,
// WebGL2). The app only talks to this class.
// Cost: one virtual call per frame for each of BeginFrame and EndFrame.
#pragma once

#include <functional>
#include <memory>
#include <string>

class World;

struct WindowSettings {
    std::string title = "School";
    int width = 1280;   ///< Initial size in screen points (a browser page takes its canvas's). [Limit: >= 1]
    int height = 720;   ///< [Limit: >= 1]
    bool vsync = true;  ///< One frame per display refresh.
    float maxFrameTime =
        0.1f;  ///< Longer frames count as this long (a dragged window, a debugger). [s] [Limit: > 0]
    bool openAudio = true;  ///< Open the sound device (Audio::Open with Auto).
};

class Window {
public:
    virtual ~Window() = default;

    /// Handles the pending events (feeding the input service) and gives the frame's duration [s]; false
    /// once the window was closed.
    virtual bool BeginFrame(float& dt) = 0;
    /// Shows the frame the Render phase drew; waits when the clock's target frame rate asks for it.
    virtual void EndFrame() = 0;

    virtual int drawableWidth() const = 0;   ///< [px]
    virtual int drawableHeight() const = 0;  ///< [px]

    /// Calls `frame` once per displayed frame until it returns false. A desktop window returns after the
    /// last frame. A browser page cannot block: it returns at once and the page's animation frames call
    /// `frame` from then on, so `frame` must own what it uses (see FramesRunAfterReturn).
    virtual void RunFrames(std::function<bool()> frame) {
        while (frame()) {
        }
    }
    /// True when RunFrames returns before the frames have run (a browser page).
    virtual bool FramesRunAfterReturn() const { return false; }
};

/// Opens the target's window with a GL context current and the renderer set as the RenderService's
/// output. Null with `error` set (one line) when no window or context can be had.
std::unique_ptr<Window> OpenWindow(World& world, const WindowSettings& settings, std::string& error);

/// True when a window can open: DISPLAY or WAYLAND_DISPLAY set on the desktop; always in a browser.
bool DisplayAvailable();
