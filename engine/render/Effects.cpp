/*
 * Fills two fixed rings from emit() and addSkidMark(), and computes particle positions, sizes and
 * colours on request from the stored start values. emit() draws its random variation once and
 * stores the result, so particlesAt() gives the same answer for the same time while the ring is
 * unchanged. The `now` passed in must be on the world's game clock, which stamps each birth.
 */
#include "engine/render/Effects.h"

#include <cmath>

namespace siren {

// The kind is used directly as the index, so the rows must follow the order of ParticleKind.
const ParticleLook& particleLook(ParticleKind kind) {
    // Tuned by eye at the chase camera's distance.
    static const ParticleLook looks[] = {
        /* Smoke   */ {2.6f, 0.5f, 2.8f, {0.35f, 0.35f, 0.37f, 0.55f}, {0.5f, 0.5f, 0.52f, 0}, 1.2f, -0.9f, 0.6f, false},
        /* Dust    */ {1.6f, 0.4f, 2.0f, {0.55f, 0.45f, 0.32f, 0.45f}, {0.6f, 0.52f, 0.4f, 0}, 2.0f, -0.2f, 0.8f, false},
        /* Sparks  */ {0.45f, 0.1f, 0.04f, {1.0f, 0.8f, 0.35f, 1}, {1.0f, 0.35f, 0.05f, 0}, 0.8f, 9.8f, 3.5f, true},
        /* Splash  */ {0.8f, 0.25f, 0.5f, {0.8f, 0.88f, 0.95f, 0.7f}, {0.8f, 0.88f, 0.95f, 0}, 0.6f, 9.8f, 1.8f, false},
        /* Exhaust */ {0.9f, 0.12f, 0.7f, {0.3f, 0.3f, 0.32f, 0.35f}, {0.45f, 0.45f, 0.47f, 0}, 2.5f, -0.4f, 0.3f, false},
    };
    return looks[size_t(kind)];
}

float Effects::random() {
    // xorshift64*: quick, and apart from the game's own random source.
    seed_ ^= seed_ >> 12;
    seed_ ^= seed_ << 25;
    seed_ ^= seed_ >> 27;
    // Keeps the top 24 of 64 bits, which a float holds exactly: the largest result is 16777215 /
    // 16777216, just under 1.
    return float((seed_ * 0x2545F4914F6CDD1Dull) >> 40) / float(1u << 24);
}

void Effects::emit(World& world, ParticleKind kind, Vec3 position, Vec3 velocity, int count) {
    const ParticleLook& look = particleLook(kind);
    double now = world.time().time;
    for (int i = 0; i < count; ++i) {
        Particle& p = particles_[nextParticle_];
        nextParticle_ = (nextParticle_ + 1) % kParticleBudget;
        Vec3 jitter(random() - 0.5f, random() - 0.5f, random() - 0.5f);
        p.origin = position;
        // Jitter runs from -0.5 to 0.5, so sparks with a spread of 3.5 gain between -3.5 and 3.5
        // m/s on each axis.
        p.velocity = velocity + jitter * (2 * look.spread);
        p.born = now;
        p.life = look.life * (0.75f + 0.5f * random());
        p.sizeScale = 0.8f + 0.4f * random();
        p.kind = kind;
    }
}

void Effects::addSkidMark(World& world, Vec3 a, Vec3 b, float width, float darkness) {
    SkidMark& m = marks_[nextMark_];
    nextMark_ = (nextMark_ + 1) % kSkidMarkBudget;
    m = {a, b, width, glm::clamp(darkness, 0.0f, 1.0f), world.time().time};
}

void Effects::clear() {
    // Default particles have zero life, so they do not count as live. seed_ is not reset and its
    // sequence carries on.
    particles_.fill(Particle{});
    marks_.fill(SkidMark{});
    nextParticle_ = nextMark_ = 0;
}

size_t Effects::liveParticles(double now) const {
    size_t n = 0;
    for (const Particle& p : particles_) n += now >= p.born && now < p.born + p.life;
    return n;
}

void Effects::particlesAt(double now, std::vector<ParticleState>& out) const {
    out.clear();
    for (const Particle& p : particles_) {
        // Subtracted as doubles before narrowing, so a long game time does not cost precision.
        float t = float(now - p.born);
        if (t < 0 || t >= p.life) continue;
        const ParticleLook& look = particleLook(p.kind);
        // Velocity decays as exp(-drag t): the distance is its integral; gravity adds its own.
        float travel = look.drag > 0 ? (1 - std::exp(-look.drag * t)) / look.drag : t;
        // Drag does not damp the gravity term: a splash at t = 0.5 has dropped 0.5 * 9.8 * 0.25 =
        // 1.225 m, while a negative gravity lifts smoke.
        Vec3 pos = p.origin + p.velocity * travel - Vec3(0, 0.5f * look.gravity * t * t, 0);
        float k = t / p.life;
        ParticleState s;
        s.position = pos;
        s.size = (look.startSize + (look.endSize - look.startSize) * k) * p.sizeScale;
        s.color = lerpColor(look.startColor, look.endColor, k);
        s.additive = look.additive;
        out.push_back(s);
    }
}

} // namespace siren
