#pragma once
// The flat effect quads of one frame, built on the CPU (no shadow-map pass, no full-screen pass):
// - shade (darkens what is under it): a soft blob shadow under every vehicle and person (each
//   object with a Rigidbody or an Animator, sized by the shadow-casting renderers on it and below
//   it), and the skid marks on the road;
// - light (adds to what is under it): a glow sprite on every bright light of a moving object and a
//   coloured pool on the road under a lit light bar;
// - particles: smoke, dust and splash blended over the picture, sparks added as light.
// Quads are four corners each; colours are as the screen shows them (sRGB-encoded).
#include <vector>

#include "app/render/DrawList.h"
#include "app/render/StaticBatches.h"

namespace siren {

class World;
class ModelLibrary;
class MeshRenderer;

class FrameEffects {
public:
    // Shadows and pools are left out beyond this distance from the eye.
    static constexpr float kShadowDistance = 140;
    static constexpr float kPoolRadius = 4.5f;

    void build(World& world, const ViewSetup& view, const DrawList& list, ModelLibrary& models);

    const std::vector<SpriteVertex>& shade() const { return shade_; }
    const std::vector<SpriteVertex>& light() const { return light_; }
    const std::vector<SpriteVertex>& particles() const { return particles_; }
    int blobShadows() const { return blobs_; }

private:
    void addBlobShadows(World& world, const ViewSetup& view, ModelLibrary& models);
    void addSkidMarks(World& world, const ViewSetup& view);
    void addLights(const ViewSetup& view, const DrawList& list);
    void addParticles(World& world, const ViewSetup& view);

    std::vector<SpriteVertex> shade_, light_, particles_;
    std::vector<MeshRenderer*> casters_;
    std::vector<uint64_t> seen_;
    int blobs_ = 0;
};

} // namespace siren
