#include "app/render/ModelLibrary.h"

#include "app/render/ModelBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

void computePartBounds(ModelPart& part) {
    const auto& vs = part.vertices();
    if (vs.empty()) return;
    Vec3 lo = vs[0].position, hi = lo;
    for (const Vertex& v : vs) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    part.boundsCenter = (lo + hi) * 0.5f;
    float r = 0;
    for (const Vertex& v : vs) r = std::max(r, glm::length(v.position - part.boundsCenter));
    part.boundsRadius = r;
    part.glows[0] = {part.boundsCenter, r};
    part.glowCount = 1;

    // A pair of lamps: vertices well out on both sides of x = 0, at least kPairSpan apart. What
    // lies near the centre line (a high brake light between the two) is left to neither glow.
    constexpr float kPairSpan = 0.6f, kInner = 0.25f;
    float maxAbs = 0;
    for (const Vertex& v : vs) maxAbs = std::max(maxAbs, std::abs(v.position.x));
    if (maxAbs * 2 < kPairSpan) return;
    GlowSpot halves[2];
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        Vec3 hlo(0), hhi(0);
        bool any = false;
        for (const Vertex& v : vs) {
            if (v.position.x * sign < kInner * maxAbs) continue;
            hlo = any ? glm::min(hlo, v.position) : v.position;
            hhi = any ? glm::max(hhi, v.position) : v.position;
            any = true;
        }
        if (!any) return; // lamps on one side only: one glow
        halves[side].center = (hlo + hhi) * 0.5f;
        for (const Vertex& v : vs)
            if (v.position.x * sign >= kInner * maxAbs)
                halves[side].radius = std::max(halves[side].radius, glm::length(v.position - halves[side].center));
    }
    part.glows[0] = halves[0];
    part.glows[1] = halves[1];
    part.glowCount = 2;
}

ModelLibrary::ModelLibrary() {
    addPrimitiveModels(builders_);
    addVehicleModels(builders_);
    addCityModels(builders_);
    placeholder_ = ModelBuilder("placeholder").box({0, 0.5f, 0}, {1, 1, 1}).build();
    placeholder_.placeholder = true;
}

const ModelData& ModelLibrary::get(const std::string& name) {
    auto it = built_.find(name);
    if (it != built_.end()) return it->second;
    auto b = builders_.find(name);
    if (b == builders_.end()) {
        if (reportedUnknown_.insert(name).second)
            Log::warning("renderer: unknown model '" + printableForLog(name) + "', drawing a box instead");
        return get("box");
    }
    return built_.emplace(name, b->second()).first->second;
}

const ModelData& ModelLibrary::fromAsset(const ModelAsset& a) {
    auto it = fromFiles_.find(&a);
    if (it != fromFiles_.end()) return it->second;
    ModelData m;
    m.name = a.name;
    m.asset = &a;
    m.boundsCenter = a.boundsCenter;
    m.boundsRadius = a.boundsRadius;
    m.boundsMin = a.boundsMin;
    m.boundsMax = a.boundsMax;
    for (size_t n = 0; n < a.nodes.size(); ++n) {
        if (a.nodes[n].mesh < 0) continue;
        for (const ModelPrimitive& prim : a.meshes[size_t(a.nodes[n].mesh)].primitives) {
            if (prim.indices.empty()) continue;
            ModelPart part;
            part.primitive = &prim;
            part.node = int(n);
            part.materialSlot = prim.material;
            computePartBounds(part);
            m.parts.push_back(std::move(part));
        }
    }
    return fromFiles_.emplace(&a, std::move(m)).first->second;
}

const ModelData& ModelLibrary::forRenderer(const MeshRenderer& renderer) {
    if (const ModelAsset* a = renderer.modelAsset()) return fromAsset(*a);
    if (renderer.modelFileFailed()) return placeholder_;
    return get(renderer.model);
}

std::vector<std::string> ModelLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : builders_) out.push_back(n);
    return out;
}

} // namespace siren
