#include "app/render/PartLook.h"

#include <algorithm>

#include "app/render/MaterialLibrary.h"
#include "app/render/ModelData.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

PartLook partLook(const MeshRenderer& mr, const ModelData& model, const ModelPart& part, MaterialLibrary& materials) {
    PartLook look;
    const Vec4 tint(mr.tint.r, mr.tint.g, mr.tint.b, mr.tint.a);
    if (model.placeholder) {
        // Loud on purpose: a model file that did not load.
        look.color = Vec4(1, 0, 1, 1);
        look.emissive = Vec3(0.35f, 0, 0.35f);
        return look;
    }
    if (model.asset) {
        const ModelAsset& a = *model.asset;
        int slot = part.materialSlot;
        if (slot >= 0 && size_t(slot) < a.materials.size()) {
            const ModelMaterial& m = a.materials[size_t(slot)];
            look.color = m.baseColor;
            look.emissive = m.emissive;
            look.blend = m.alphaMode == AlphaMode::Blend;
            look.mask = m.alphaMode == AlphaMode::Mask;
            look.cutoff = m.alphaCutoff;
            look.doubleSided = m.doubleSided;
            look.baseTexture = m.baseColorTexture;
            look.emissiveTexture = m.emissiveTexture;
            for (const MaterialTint& t : mr.materialTints())
                if (t.material == m.name) look.color = Vec4(t.color.r, t.color.g, t.color.b, t.color.a);
            // A named material in the renderer's list takes this slot's colour and light.
            if (size_t(slot) < mr.materials.size() && !mr.materials[size_t(slot)].empty() && mr.materials[size_t(slot)] != "default") {
                const Material& named = materials.at(materials.index(mr.materials[size_t(slot)]));
                look.color = named.linearColor;
                look.emissive = named.linearEmissive;
                look.blend = look.blend || named.transparent;
                look.library = &named;
            }
        }
        look.color *= tint;
        look.blend = look.blend || look.color.a < 0.999f;
        return look;
    }
    if (mr.materials.empty()) {
        look.drawn = false;
        return look;
    }
    size_t slot = std::min(size_t(std::max(part.materialSlot, 0)), mr.materials.size() - 1);
    const Material& m = materials.at(materials.index(mr.materials[slot]));
    look.library = &m;
    look.color = m.linearColor * tint;
    look.emissive = m.linearEmissive;
    look.blend = m.transparent || look.color.a < 0.999f;
    return look;
}

} // namespace siren
