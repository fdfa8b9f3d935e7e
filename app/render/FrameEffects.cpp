/*
 * Builds a frame's flat effect quads on the CPU, as vertices in three lists: shade, light and
 * particles. FrameEffects::build empties the lists and fills them from the world's bodies,
 * animators and Effects system, and from the lamps a DrawList has gathered, so that list must
 * already be built for the same view. Skid marks and blob shadows share the shade list; lamp
 * glows, road pools and sparks share the light list. Strength travels in each vertex colour's
 * alpha, while its rgb holds the displayed colour.
 */
#include "app/render/FrameEffects.h"

#include <algorithm>
#include <cmath>

#include "app/render/ModelLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Effects.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

namespace {

constexpr float kBlobShade = 0.3f;   // the shade right under a vehicle, as the screen shows it
constexpr float kSkidShade = 0.18f;
constexpr float kGlowStrength = 0.85f;
// The most opaque a pool can get, since the summed lamp brightness is capped at 1 before this is
// applied.
constexpr float kPoolStrength = 0.32f;

// Packs red into the lowest byte and alpha into the highest. Channels are clamped and then
// rounded, so 0.5 becomes 128 and values above 1 cannot spill into the next byte.
uint32_t rgba(Vec3 c, float a) {
    auto b = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(a) << 24;
}

// A linear light colour as the screen shows it, its brightest channel at 1.
Vec3 displayed(Vec3 linear) {
    // The small floor keeps black from dividing by zero. Linear (2, 1, 0) becomes (1, 0.5, 0)
    // before encoding; the brightness lost here is what callers put into alpha.
    float m = std::max({linear.r, linear.g, linear.b, 1e-6f});
    Vec3 c = linear / m;
    return Vec3(linearToSrgb(c.r), linearToSrgb(c.g), linearToSrgb(c.b));
}

// Corners must go round the quad in order: a takes uv0 and the opposite corner c takes uv1.
void quad(std::vector<SpriteVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint32_t color, Vec2 uv0 = Vec2(0), Vec2 uv1 = Vec2(1)) {
    out.push_back({a, {uv0.x, uv0.y}, color});
    out.push_back({b, {uv1.x, uv0.y}, color});
    out.push_back({c, {uv1.x, uv1.y}, color});
    out.push_back({d, {uv0.x, uv1.y}, color});
}

// A square facing the camera.
void billboard(std::vector<SpriteVertex>& out, Vec3 center, float size, Vec3 right, Vec3 up, uint32_t color) {
    Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
    quad(out, center - r - u, center + r - u, center + r + u, center - r + u, color);
}

// Full strength up to three quarters of the range, then a straight fall to 0: with an end of 140,
// it is 1 at 105, 0.5 at 122.5 and 0 at 140.
float fadeWithDistance(float d, float end) { return std::clamp((end - d) / (end * 0.25f), 0.0f, 1.0f); }

} // namespace

void FrameEffects::build(World& world, const ViewSetup& view, const DrawList& list, ModelLibrary& models) {
    shade_.clear();
    light_.clear();
    particles_.clear();
    blobs_ = 0;
    addSkidMarks(world, view);
    addBlobShadows(world, view, models);
    addLights(view, list);
    addParticles(world, view);
}

void FrameEffects::addBlobShadows(World& world, const ViewSetup& view, ModelLibrary& models) {
    seen_.clear();
    auto under = [&](GameObject& o) {
        // Slot and generation together identify the object, so one with both a Rigidbody and an
        // Animator is shaded once.
        uint64_t key = uint64_t(o.handle().slot) << 32 | o.handle().gen;
        if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) return;
        seen_.push_back(key);
        Vec3 at = o.position();
        float d = glm::length(at - view.eye);
        if (d > kShadowDistance) return;
        casters_.clear();
        o.getComponentsInChildren<MeshRenderer>(casters_);
        // The footprint in the object's own frame, turned only about the vertical.
        Vec3 fwd = o.forward();
        fwd.y = 0;
        // An object pointing straight up or down has no horizontal heading, and normalising a zero
        // vector would give NaN corners.
        if (glm::length(fwd) < 1e-4f) fwd = kForward;
        fwd = glm::normalize(fwd);
        Vec3 right(fwd.z, 0, -fwd.x);
        // Starts as an inverted box that the first corner replaces; if no caster qualifies it
        // stays inverted, which the lo.x > hi.x test below catches.
        Vec2 lo(1e30f), hi(-1e30f);
        float lowest = at.y;
        for (MeshRenderer* mr : casters_) {
            if (!mr->castShadows || mr->isStatic || !mr->isActiveAndEnabled()) continue;
            const ModelData& m = models.forRenderer(*mr);
            if (m.parts.empty()) continue;
            Mat4 w = mr->gameObject().worldMatrix();
            // The three bits of c choose min or max on each axis, visiting all eight corners, so a
            // tilted body still gets a footprint that covers it.
            for (int c = 0; c < 8; ++c) {
                Vec3 corner((c & 1) ? m.boundsMax.x : m.boundsMin.x, (c & 2) ? m.boundsMax.y : m.boundsMin.y,
                            (c & 4) ? m.boundsMax.z : m.boundsMin.z);
                Vec3 p = Vec3(w * Vec4(corner, 1)) - at;
                Vec2 local(glm::dot(p, right), glm::dot(p, fwd));
                lo = glm::min(lo, local);
                hi = glm::max(hi, local);
                // p is relative to the object's position, so its height is added back to get a
                // world height.
                lowest = std::min(lowest, p.y + at.y);
            }
        }
        if (lo.x > hi.x) return;
        // A little wider than the body, and never smaller than a person's.
        Vec2 centre = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f * 1.2f + 0.15f, Vec2(0.45f));
        Vec3 base = at + right * centre.x + fwd * centre.y;
        // The height comes from the lowest bounds corner or the object's origin, whichever is
        // lower, raised slightly so the quad does not lie in the same plane as the ground there.
        base.y = lowest + 0.03f;
        // A body 1.8 wide gets a half width of 0.9 * 1.2 + 0.15 = 1.23.
        Vec3 r = right * half.x, f = fwd * half.y;
        quad(shade_, base - r - f, base + r - f, base + r + f, base - r + f,
             rgba(Vec3(kBlobShade), fadeWithDistance(d, kShadowDistance)));
        ++blobs_;
    };
    for (Rigidbody* rb : world.findObjectsOfType<Rigidbody>()) under(rb->gameObject());
    for (Animator* an : world.findObjectsOfType<Animator>()) under(an->gameObject());
}

void FrameEffects::addSkidMarks(World& world, const ViewSetup& view) {
    const Effects* fx = world.system<Effects>();
    if (!fx) return;
    double now = world.time().time;
    for (const SkidMark& m : fx->skidMarks()) {
        float age = float(now - m.born);
        // Also keeps the age fade below between 0 and 1.
        if (age < 0 || age >= Effects::kSkidMarkLife) continue;
        Vec3 along = m.b - m.a;
        along.y = 0;
        if (glm::length(along) < 1e-4f) continue;
        if (glm::length((m.a + m.b) * 0.5f - view.eye) > kShadowDistance) continue;
        // Perpendicular to the mark in the horizontal plane, half the width long: a mark along +X
        // gets its sides along Z. The length check above protects the normalisation.
        Vec3 side = glm::normalize(Vec3(-along.z, 0, along.x)) * (m.width * 0.5f);
        Vec3 lift(0, 0.02f, 0);
        float a = m.darkness * (1 - age / Effects::kSkidMarkLife);
        // Across the strip the spot texture runs from its edge through its middle: soft sides.
        quad(shade_, m.a - side + lift, m.b - side + lift, m.b + side + lift, m.a + side + lift, rgba(Vec3(kSkidShade), a),
             Vec2(0.5f, 0), Vec2(0.5f, 1));
    }
}

void FrameEffects::addLights(const ViewSetup& view, const DrawList& list) {
    // The inverse view's columns are the camera's axes in world space. The view's Z flip touches
    // only the third column, so right and up can be used as they are.
    Mat4 camera = glm::inverse(view.view);
    Vec3 right = glm::normalize(Vec3(camera[0])), up = glm::normalize(Vec3(camera[1]));
    struct Pool {
        Vec3 at;
        Vec3 color;
    };
    std::vector<Pool> pools;
    for (const LightSpot& l : list.lights()) {
        Vec3 toEye = view.eye - l.center;
        float d = glm::length(toEye);
        if (d < 1e-3f) continue;
        // In front of the lamp's own surface, so its body does not hide its glow.
        Vec3 center = l.center + toEye / d * std::min(l.radius, d * 0.5f);
        // A lamp at the glow threshold of 0.45 gets alpha 0.38; alpha reaches 1 at a brightness of
        // about 1.18.
        float strength = std::min(std::max({l.color.r, l.color.g, l.color.b}), 1.5f) * kGlowStrength;
        billboard(light_, center, l.radius * 2.2f + 0.3f, right, up, rgba(displayed(l.color), std::min(strength, 1.0f)));
        if (l.lightBar && glm::length(l.groundPoint - view.eye) < kShadowDistance) {
            // Lamps of one vehicle share a ground point, so their colours add into a single pool
            // instead of stacking several quads on the same spot.
            auto same = std::find_if(pools.begin(), pools.end(), [&](const Pool& p) { return glm::length(p.at - l.groundPoint) < 0.01f; });
            if (same == pools.end()) pools.push_back({l.groundPoint, l.color});
            else same->color += l.color;
        }
    }
    for (const Pool& p : pools) {
        Vec3 c = p.at + Vec3(0, 0.05f, 0);
        Vec3 x(kPoolRadius, 0, 0), z(0, 0, kPoolRadius);
        float strength = std::min(std::max({p.color.r, p.color.g, p.color.b}), 1.0f) * kPoolStrength;
        quad(light_, c - x - z, c + x - z, c + x + z, c - x + z, rgba(displayed(p.color), strength));
    }
}

void FrameEffects::addParticles(World& world, const ViewSetup& view) {
    const Effects* fx = world.system<Effects>();
    if (!fx) return;
    std::vector<ParticleState> live;
    fx->particlesAt(world.time().time, live);
    if (live.empty()) return;
    Mat4 camera = glm::inverse(view.view);
    Vec3 right = glm::normalize(Vec3(camera[0])), up = glm::normalize(Vec3(camera[1]));
    // See-through smoke is drawn far to near; sparks add light, in any order.
    std::sort(live.begin(), live.end(), [&](const ParticleState& a, const ParticleState& b) {
        return glm::length(a.position - view.eye) > glm::length(b.position - view.eye);
    });
    // Two passes over the sorted particles: blended ones keep their far to near order in
    // particles_, additive ones join the glows in light_.
    for (const ParticleState& p : live) {
        if (p.additive) continue;
        // Encoded without scaling to full brightness, unlike sparks, so dark smoke stays dark.
        Vec3 c(linearToSrgb(p.color.r), linearToSrgb(p.color.g), linearToSrgb(p.color.b));
        billboard(particles_, p.position, p.size, right, up, rgba(c, p.color.a));
    }
    for (const ParticleState& p : live) {
        if (!p.additive) continue;
        billboard(light_, p.position, p.size * 3, right, up, rgba(displayed(Vec3(p.color.r, p.color.g, p.color.b)), p.color.a));
    }
}

} // namespace siren
