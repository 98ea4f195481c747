// RenderTarget: an offscreen framebuffer (RGBA8 colour, 24-bit depth) to draw into and read back.
// Needs a current GL context. Cost: ReadRgba copies width × height × 4 bytes (~4 ms at 1280 × 720).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RenderTarget {
public:
    static std::unique_ptr<RenderTarget> Create(int width, int height, std::string& error);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void Bind() const;
    /// The pixels, top row first, 4 bytes each (alpha forced to 255).
    void ReadRgba(std::vector<uint8_t>& out) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    RenderTarget() = default;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};
