#pragma once
// Short-lived visual effects that game components start and the renderer draws: particles (smoke,
// dust, sparks, splash, exhaust) and skid marks on the road. Both live in fixed rings, so a busy
// scene costs the same as a calm one: the oldest particle or mark gives way to a new one.
//
// A particle's path is worked out from its start (place, velocity, time) when it is drawn, so the
// effects need no step of their own and cost nothing headless. Spread and sizes come from the
// effects' own random sequence, never the game's, so effects never change how a seeded run plays.
//
// Add the system once (world.addSystem<Effects>()); components find it with world.system<Effects>().
// A scene load clears both rings.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace siren {

enum class ParticleKind : uint8_t { Smoke, Dust, Sparks, Splash, Exhaust };

// How a kind of particle looks and moves. Sizes in metres, times in seconds, colours linear.
struct ParticleLook {
    float life;
    float startSize, endSize;
    Color startColor, endColor; // alpha fades with the colour
    float drag;                 // 1/s: velocity falls as exp(-drag t)
    float gravity;              // m/s^2 downwards (negative rises)
    float spread;               // m/s of random velocity added at the start
    bool additive;              // light (sparks) rather than matter
};
const ParticleLook& particleLook(ParticleKind kind);

struct Particle {
    Vec3 origin{0}, velocity{0};
    double born = -1e9;
    float life = 0;
    float sizeScale = 1;
    ParticleKind kind = ParticleKind::Smoke;
};

// A particle as drawn at one moment.
struct ParticleState {
    Vec3 position;
    float size;
    Color color;
    bool additive;
};

// A piece of tyre mark: a strip from a to b lying on the road.
struct SkidMark {
    Vec3 a{0}, b{0};
    float width = 0.25f;
    float darkness = 0.6f; // 0..1 at its start
    double born = -1e9;
};

class Effects : public WorldSystem {
public:
    static constexpr size_t kParticleBudget = 2048;
    static constexpr size_t kSkidMarkBudget = 1024;
    static constexpr float kSkidMarkLife = 30; // seconds until a mark has faded away

    // Starts `count` particles at `position` moving at `velocity` (plus the kind's spread), at the
    // world's game time.
    void emit(World& world, ParticleKind kind, Vec3 position, Vec3 velocity, int count = 1);
    void addSkidMark(World& world, Vec3 a, Vec3 b, float width = 0.25f, float darkness = 0.6f);
    void clear();

    // The live particles at game time `now`.
    void particlesAt(double now, std::vector<ParticleState>& out) const;
    const std::array<SkidMark, kSkidMarkBudget>& skidMarks() const { return marks_; }
    size_t liveParticles(double now) const;

    void sceneUnloading(World&) override { clear(); }

private:
    float random(); // 0..1, the effects' own sequence

    std::array<Particle, kParticleBudget> particles_{};
    size_t nextParticle_ = 0;
    std::array<SkidMark, kSkidMarkBudget> marks_{};
    size_t nextMark_ = 0;
    uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

} // namespace siren
