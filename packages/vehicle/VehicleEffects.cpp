/*
 * Turns what the vehicle does in a frame into particles and skid marks. Each update first walks
 * the wheel contacts, where every wheel keeps its own smoke debt and the start of its current mark
 * between frames, then the vehicle's event list, where a remembered serial keeps an event from
 * being shown twice. With no controller or no Effects system it does nothing.
 */
#include "packages/vehicle/VehicleEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Effects.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

namespace {
constexpr int kMostSparks = 40;
constexpr int kSplashParticles = 36;
} // namespace

void VehicleEffects::describe(Describe<VehicleEffects>& d) {
    d.field("smokePerSecond", &VehicleEffects::smokePerSecond)
        .field("fullSlip", &VehicleEffects::fullSlip)
        .field("markSpacing", &VehicleEffects::markSpacing)
        .field("markWidth", &VehicleEffects::markWidth);
}

void VehicleEffects::start() {
    // Impacts from before this start (a reused vehicle) are not shown again.
    if (auto* car = gameObject().getComponent<VehicleController>()) seenEvent_ = car->lastEventSerial();
}

// Dropping the marks in progress keeps a re-enabled vehicle from drawing one from where it was
// last sliding.
void VehicleEffects::onDisable() { tyres_.clear(); }

void VehicleEffects::update() {
    auto* car = gameObject().getComponent<VehicleController>();
    Effects* fx = world().system<Effects>();
    const float dt = world().time().deltaTime;
    if (!car || !fx) return;
    // With time stopped the tyres keep their state, while events below are still handled.
    if (dt > 0) {
        const std::vector<WheelContact>& contacts = car->wheelContacts();
        tyres_.resize(contacts.size());
        for (size_t i = 0; i < contacts.size(); ++i) {
            const WheelContact& c = contacts[i];
            Tyre& t = tyres_[i];
            const bool soft = c.ground.rollingDrag > 0;
            if (!c.grounded || !c.sliding) {
                t.marking = false;
                t.owed = 0;
                continue;
            }
            const float share = std::clamp(c.slip / std::max(fullSlip, 0.1f), 0.0f, 1.0f);
            // Fractions carry over so the rate doesn't depend on frame rate: at half of full slip,
            // 40 a second becomes 20, and a 0.016 s frame owes 0.32, so the first puff comes on
            // the fourth frame with 0.28 left.
            t.owed += smokePerSecond * share * dt;
            const Vec3 drift = gameObject().up() * 0.6f;
            for (; t.owed >= 1; t.owed -= 1) fx->emit(world(), soft ? ParticleKind::Dust : ParticleKind::Smoke, c.point, drift);
            if (soft) {
                t.marking = false;
                continue;
            }
            // The first sliding frame only notes the start; a piece is laid once the tyre is
            // markSpacing away, and the next starts at its end, so the pieces join up.
            if (!t.marking) {
                t.marking = true;
                t.markFrom = c.point;
            } else if (glm::length(c.point - t.markFrom) >= markSpacing) {
                fx->addSkidMark(world(), t.markFrom, c.point, markWidth, 0.3f + 0.4f * share);
                t.markFrom = c.point;
            }
        }
    }
    for (const VehicleEvent& e : car->events()) {
        if (e.serial <= seenEvent_) continue;
        if (e.kind == VehicleEvent::Kind::Impact && e.strength >= VehicleController::kHardImpact) {
            // Strength 10 gives 8 + 15 = 23 sparks; the cap is reached at about 21.3.
            const int count = std::min(kMostSparks, 8 + int(e.strength * 1.5f));
            fx->emit(world(), ParticleKind::Sparks, e.point, e.normal * 3.0f + Vec3(0, 2, 0), count);
        } else if (e.kind == VehicleEvent::Kind::Splash) {
            fx->emit(world(), ParticleKind::Splash, e.point, Vec3(0, 3.5f + 0.1f * e.strength, 0), kSplashParticles);
        }
    }
    seenEvent_ = car->lastEventSerial();
}

} // namespace siren
