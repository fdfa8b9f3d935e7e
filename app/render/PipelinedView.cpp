#include "app/render/PipelinedView.h"

#include "app/render/Renderer.h"
#include "engine/core/World.h"

namespace siren {

bool PipelinedView::drawInto(int target, Renderer& renderer, World& world, int sw, int sh) {
    if (!targets_[target].bind(sw, sh)) return false;
    renderer.render(world, sw, sh);
    ready_ = target;
    readySceneLoad_ = world.sceneLoads();
    return true;
}

bool PipelinedView::show(Renderer& renderer, World& world, int sw, int sh, int w, int h, bool fresh) {
    bool usable = ready_ >= 0 && !fresh && readySceneLoad_ == world.sceneLoads() &&
                  targets_[ready_].width() == sw && targets_[ready_].height() == sh;
    if (!usable) {
        if (!drawInto(spare(), renderer, world, sw, sh)) {
            ready_ = -1;
            return false;
        }
    }
    targets_[ready_].blitTo(0, w, h);
    return true;
}

void PipelinedView::prepare(Renderer& renderer, World& world, int sw, int sh) {
    if (!drawInto(spare(), renderer, world, sw, sh)) ready_ = -1;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void PipelinedView::release() {
    for (auto& t : targets_) t.release();
    ready_ = -1;
}

} // namespace siren
