/*
 * Picks one index into colours at start and tints the named material with it on the renderers
 * found in the object and its children.
 */
#include "game/actors/Paintwork.h"

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

void Paintwork::start() {
    if (colours.empty()) return;
    Platform* platform = world().platform();
    // Without a platform the first colour is used.
    picked_ = platform ? platform->randomInt(0, int(colours.size())) : 0;
    std::vector<MeshRenderer*> renderers;
    gameObject().getComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* mr : renderers) mr->setMaterialTint(material, colours[size_t(picked_)]);
}

void Paintwork::describe(Describe<Paintwork>& d) {
    d.field("colours", &Paintwork::colours).field("material", &Paintwork::material);
}

} // namespace siren
