// SdlWindow: the desktop Window: SDL2 with a GL 3.3 core context, resizable, vsync, high-DPI aware. It
// feeds mouse, touch, keys and the window size to the input service, measures each frame's duration,
// draws through the RenderService in the Render phase, and opens the sound device.
// Cost: per frame one event poll and one buffer swap (which waits for vsync); no allocation.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/window.h"
#include "platform/input/input_events.h"

class Renderer;

class SdlWindow final : public Window {
public:
    /// Null with `error` set (one line) when no window or GL 3.3 context can be had.
    static std::unique_ptr<SdlWindow> Open(World& world, const WindowSettings& settings, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool BeginFrame(float& dt) override;
    void EndFrame() override;
    int drawableWidth() const override { return drawable_[0]; }
    int drawableHeight() const override { return drawable_[1]; }

private:
    SdlWindow(World& world, const WindowSettings& settings);
    void HandleEvent(const void* event);  // an SDL_Event
    void UpdateSize();
    void ReleaseAll();
    Vec2 ToPixels(int x, int y) const;

    World& world_;
    WindowSettings settings_;
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    int drawable_[2] = {0, 0};
    Vec2 pointScale_{1};  // drawable pixels per window point
    std::bitset<kKeyCount> held_;
    bool mouseDown_ = false;
    bool closed_ = false;
    bool vsyncOn_ = false;
    uint64_t lastTicks_ = 0;
    uint64_t frameStart_ = 0;
};
