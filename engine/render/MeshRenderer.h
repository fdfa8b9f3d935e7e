#pragma once
// What the renderer draws for an object: a mesh made by a named model builder ("box", "car_body",
// "wheel", "person", ...) and its material list (names from assets/materials.json). The list is
// what is drawn, so swapping an entry shows at once.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class MeshRenderer : public Component {
public:
    std::string model = "box";
    std::vector<std::string> materials{"default"};
    Color tint{1, 1, 1, 1};       // multiplies the material colour
    bool castShadows = true;

    static void describe(Describe<MeshRenderer>& d) {
        d.field("model", &MeshRenderer::model)
            .field("materials", &MeshRenderer::materials)
            .field("tint", &MeshRenderer::tint)
            .field("castShadows", &MeshRenderer::castShadows);
    }
};

// A deforming character mesh; drawn like a MeshRenderer, posed from the object's Animator.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    static void describe(Describe<SkinnedMeshRenderer>& d) { d.base<MeshRenderer>(); }
};

} // namespace siren
