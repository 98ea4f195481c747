/*
 * Builds an offscreen framebuffer from two renderbuffers and copies its pixels back to memory.
 * Create returns a complete target or null with `error` set; after that Bind directs drawing into
 * it and ReadRgba fetches the result. Create and ReadRgba leave this framebuffer bound and the
 * destructor binds framebuffer 0, so a caller that needs another binding must restore it.
 */
#include "platform/render/render_target.h"

#include <cstring>

#include "platform/render/gl.h"

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->width_ = width;
    t->height_ = height;
    glGenFramebuffers(1, &t->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
    glGenRenderbuffers(1, &t->color_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        // Dropping the unique_ptr runs the destructor, which frees the framebuffer and both
        // renderbuffers.
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void RenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void RenderTarget::ReadRgba(std::vector<uint8_t>& out) const {
    const size_t row = static_cast<size_t>(width_) * 4;
    out.resize(row * static_cast<size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Keeps rows tight: an alignment of 8 set elsewhere would pad a 12-byte row to 16 and write
    // past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // GL reads bottom-up; images go top-down.
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in: with height 5, 0 with 4 and 1 with 3, while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = out.data() + static_cast<size_t>(y) * row;
        uint8_t* b = out.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
}
