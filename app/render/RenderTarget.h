#pragma once
// An offscreen colour + depth framebuffer the 3D view is drawn into at a reduced size, then
// stretched onto the window with one filtered blit (GL 3.3 core and GLES 3.0 both have it):
// bilinear, so a reduced view shows soft edges rather than staircases.
// The UI is drawn after the blit, so text stays at the window's own resolution.
#include "app/render/GlApi.h"

namespace siren {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds the target for drawing, (re)allocating it when the size changed. False (and the
    // window's framebuffer bound again) when the driver refuses the framebuffer.
    bool bind(int width, int height);
    // Stretches the target onto `framebuffer` (0: the window), `width` x `height` pixels, and
    // leaves that framebuffer bound.
    void blitTo(GLuint framebuffer, int width, int height);
    // Releases GL objects; call while the context is still current.
    void release();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace siren
