/*
 * Hooks itself to the world's Render phase on construction and forwards that phase to the renderer
 * with the size last given to SetOutput.
 */
#include "platform/render/render_service.h"

#include "platform/render/renderer.h"

RenderService::RenderService(World& world) : world_(world) { world_.AddPhaseHook(FramePhase::Render, this); }

void RenderService::SetOutput(Renderer* renderer, int width, int height) {
    renderer_ = renderer;
    width_ = width;
    height_ = height;
}

void RenderService::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Render && renderer_) renderer_->Draw(world_, width_, height_);
}
