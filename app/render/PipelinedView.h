#pragma once
// The 3D view at a reduced size, shown one frame late. Once a frame's UI is submitted, the view of
// that frame's world is drawn into a spare offscreen target; the next frame stretches it onto the
// window under its own UI. On a software rasterizer the view's pixels then fill in on the worker
// threads while the main thread swaps, steps the game and lays out the next frame, where otherwise
// each side would wait for the other. The price is one frame of delay on the view (the UI is not
// delayed), so anything that must show the world as it is now (a screenshot, the first frame of a
// scene) asks for a fresh view.
#include <cstdint>

#include "app/render/RenderTarget.h"

namespace siren {

class Renderer;
class World;

class PipelinedView {
public:
    // Puts a view of `world` on the window's framebuffer (window w x h, view sw x sh): the one
    // prepared last frame when it was drawn at that size for the same scene and `fresh` is false,
    // else one drawn now. False (nothing drawn) when the driver refuses offscreen targets.
    bool show(Renderer& renderer, World& world, int sw, int sh, int w, int h, bool fresh);
    // Draws the view of `world` as it is now into the spare target, for the next show(); leaves
    // the window's framebuffer bound.
    void prepare(Renderer& renderer, World& world, int sw, int sh);
    // Forgets the prepared view (the 3D view was not shown this frame).
    void drop() { ready_ = -1; }
    // Releases GL objects; call while the context is still current.
    void release();

private:
    bool drawInto(int target, Renderer& renderer, World& world, int sw, int sh);
    // The target not on screen (the one just shown is still read by its blit); either when none is.
    int spare() const { return ready_ == 0 ? 1 : 0; }

    RenderTarget targets_[2];
    int ready_ = -1; // the target holding the prepared view, -1 when none
    uint64_t readySceneLoad_ = 0;
};

} // namespace siren
