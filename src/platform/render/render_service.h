// RenderService: draws the world in the frame's Render phase (after the end-of-frame destroys) into
// whatever output the window backend set; headless runs set none and draw nothing.
// Cost: one Renderer::Draw per frame while an output is set; nothing otherwise.
#pragma once

#include "platform/scene/world.h"

class Renderer;

class RenderService : public Service {
public:
    explicit RenderService(World& world);

    /// Where frames go: the renderer (null: nowhere) and the framebuffer size [px].
    void SetOutput(Renderer* renderer, int width, int height);
    Renderer* renderer() const { return renderer_; }
    void RunPhase(FramePhase phase) override;

private:
    World& world_;
    Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
};
