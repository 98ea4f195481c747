#include "platform/render/screenshot.h"

#include <cstdio>

#include "platform/input/input.h"
#include "platform/render/gl.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/png_file.h"
#include "platform/render/render_target.h"
#include "platform/scene/world.h"

bool ParseImageSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Open(int width, int height, std::string& error) {
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    if (!OffscreenGl::AnyCurrent() && !OffscreenGl::MakeCurrent(error)) return nullptr;
    r->target_ = RenderTarget::Create(width, height, error);
    if (!r->target_) return nullptr;
    r->renderer_ = Renderer::Create(error);
    if (!r->renderer_) return nullptr;
    return r;
}

OffscreenRenderer::~OffscreenRenderer() {
    // GL objects go while the context still exists.
    renderer_.reset();
    target_.reset();
}

int OffscreenRenderer::width() const { return target_->width(); }
int OffscreenRenderer::height() const { return target_->height(); }

void OffscreenRenderer::Render(World& world, std::vector<uint8_t>& rgba) {
    world.GetOrCreate<Input>().SetScreenSize(width(), height());
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    target_->Bind();
    renderer_->Draw(world, width(), height());
    target_->ReadRgba(rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void OffscreenRenderer::DrawAndWait(World& world) {
    world.GetOrCreate<Input>().SetScreenSize(width(), height());
    target_->Bind();
    renderer_->Draw(world, width(), height());
    glFinish();
}

bool SaveScreenshot(World& world, const ScreenshotOptions& options, std::string& error) {
    auto offscreen = OffscreenRenderer::Open(options.width, options.height, error);
    if (!offscreen) return false;
    std::vector<uint8_t> rgba;
    offscreen->Render(world, rgba);
    return WritePng(options.file, options.width, options.height, rgba, error);
}
