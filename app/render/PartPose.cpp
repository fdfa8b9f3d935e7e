#include "app/render/PartPose.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"

namespace siren {

void poseNodes(const ModelAsset& a, const MeshRenderer& r, PosedNodes& out) {
    const size_t n = a.nodes.size();
    out.matrix.resize(n);
    out.visible.assign(n, 1);
    out.emissiveScale.assign(n, 1.0f);
    out.recolored.assign(n, 0);
    out.emissiveColor.assign(n, Vec3(0));
    const std::vector<PartOverride>& overrides = r.partOverrides();
    // Own values first, then inherited from the parent (parents come first in the list).
    std::vector<const PartOverride*> own(n, nullptr);
    for (const PartOverride& o : overrides)
        if (o.node >= 0 && size_t(o.node) < n) own[size_t(o.node)] = &o;
    for (size_t i = 0; i < n; ++i) {
        const ModelNode& node = a.nodes[i];
        const PartOverride* o = own[i];
        Mat4 local = o && o->posed ? glm::scale(glm::translate(Mat4(1), o->position) * glm::mat4_cast(o->rotation), o->scale)
                                   : node.restMatrix();
        int p = node.parent;
        out.matrix[i] = p >= 0 ? out.matrix[size_t(p)] * local : local;
        if (p >= 0) {
            out.visible[i] = out.visible[size_t(p)];
            out.emissiveScale[i] = out.emissiveScale[size_t(p)];
            out.recolored[i] = out.recolored[size_t(p)];
            out.emissiveColor[i] = out.emissiveColor[size_t(p)];
        }
        if (o) {
            if (!o->visible) out.visible[i] = 0;
            out.emissiveScale[i] *= o->emissiveIntensity;
            if (o->recolored) {
                out.recolored[i] = 1;
                out.emissiveColor[i] = o->emissiveColor;
            }
        }
    }
}

} // namespace siren
