/*
 * Renders a world into an offscreen target and hands back its pixels or writes them as a PNG. Open
 * makes sure a GL context is current before creating the target and the renderer, since both need
 * one. SaveScreenshot opens such a renderer for a single picture, while a caller that keeps one
 * open can render repeatedly.
 */
#include "platform/render/screenshot.h"

#include "platform/input/input.h"
#include "platform/number_text.h"
#include "platform/render/gl.h"
#include "platform/render/offscreen_gl.h"
#include "platform/render/png_file.h"
#include "platform/render/render_target.h"
#include "platform/scene/world.h"

// Splits at the first 'x', so "1280x720" gives 1280 and 720. The outputs are written only when
// both sides parse, so a failed call leaves the caller's defaults alone.
bool ParseImageSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    long w = 0, h = 0;
    std::string why;
    if (x == std::string::npos || !ParseWholeNumber(std::string_view(text).substr(0, x), 1, 8192, w, why) ||
        !ParseWholeNumber(std::string_view(text).substr(x + 1), 1, 8192, h, why))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Open(int width, int height, std::string& error) {
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    // A context that is already current is used as it is; one is made current only when there is
    // none.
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
    // Set before Draw, which lays out the UI; the new size stays in the world's Input afterwards.
    world.GetOrCreate<Input>().SetScreenSize(width(), height());
    GLint previous = 0;
    // Remembers the caller's framebuffer, such as a window's, so that it can be bound again after
    // the read-back.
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
