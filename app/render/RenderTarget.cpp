#include "app/render/RenderTarget.h"

namespace siren {

bool RenderTarget::bind(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (fbo_ && width == width_ && height == height_) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    release();
    gl.GenFramebuffers(1, &fbo_);
    gl.GenRenderbuffers(1, &color_);
    gl.GenRenderbuffers(1, &depth_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void RenderTarget::blitTo(GLuint framebuffer, int width, int height) {
    if (!fbo_ || width <= 0 || height <= 0) return;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Filtered, whatever the ratio: copied pixels would show the reduced view's staircases.
    gl.BlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void RenderTarget::release() {
    if (fbo_ || color_ || depth_) gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) gl.DeleteFramebuffers(1, &fbo_);
    if (color_) gl.DeleteRenderbuffers(1, &color_);
    if (depth_) gl.DeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

} // namespace siren
