/*
 * One pass over the world's cameras, where the strict comparison keeps the earlier of equal
 * depths.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"

namespace siren {

Camera* activeCamera(const World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.findObjectsOfType<Camera>())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

} // namespace siren
