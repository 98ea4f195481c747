// Screenshots: draws a world into an offscreen framebuffer and reads the pixels back or writes a PNG.
// Uses the current GL context when there is one (a game window's), else the process's offscreen one.
// Cost: opening ~0.3 s the first time without a context; then per picture one frame plus the read-back (~5 ms
// at 1280 × 720 on llvmpipe) and the PNG encoding (~30 ms).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

class World;
class RenderTarget;

/// `--screenshot FILE.png [--screenshot-size WxH]`.
struct ScreenshotOptions {
    std::string file;  ///< empty: no screenshot
    int width = 1280;  ///< [px] [Limit: 1..8192]
    int height = 720;  ///< [px] [Limit: 1..8192]
};

/// Reads "WxH" (for example "1280x720"), each side a whole number from 1 to 8192; false when malformed or
/// out of range.
bool ParseImageSize(const std::string& text, int& width, int& height);

class OffscreenRenderer {
public:
    /// Null with `error` set when no GL context can be had.
    static std::unique_ptr<OffscreenRenderer> Open(int width, int height, std::string& error);
    ~OffscreenRenderer();

    /// Sets the input service's screen size to the image size (so the UI lays out for it), draws the world
    /// and reads the pixels back, top row first, RGBA.
    void Render(World& world, std::vector<uint8_t>& rgba);
    /// Draws the world as Render does and waits for the GPU to finish, without reading back (benchmarks).
    void DrawAndWait(World& world);
    Renderer& renderer() { return *renderer_; }
    int width() const;
    int height() const;

private:
    OffscreenRenderer() = default;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
};

/// Renders the world as it stands and writes options.file. False with `error` set on failure.
bool SaveScreenshot(World& world, const ScreenshotOptions& options, std::string& error);
