/*
 * Turns a rate per second into whole particles per frame, carrying the fraction over in owed_, and
 * hands them to Effects.
 */
#include "engine/render/ParticleEmitter.h"

#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Effects.h"

namespace siren {

namespace {
std::optional<ParticleKind> kindNamed(const std::string& name) {
    if (name == "smoke") return ParticleKind::Smoke;
    if (name == "dust") return ParticleKind::Dust;
    if (name == "sparks") return ParticleKind::Sparks;
    if (name == "splash") return ParticleKind::Splash;
    if (name == "exhaust") return ParticleKind::Exhaust;
    return std::nullopt;
}
} // namespace

void ParticleEmitter::update() {
    Effects* fx = world().system<Effects>();
    // Written as !(rate > 0) so that NaN is refused too.
    if (!fx || !(rate > 0) || !std::isfinite(rate)) return;
    std::optional<ParticleKind> k = kindNamed(kind);
    if (!k) {
        // Remembers the last unknown name, so the warning comes once and not every frame.
        if (reported_ != kind) {
            reported_ = kind;
            Log::warning("ParticleEmitter on '" + gameObject().path() + "': unknown kind '" + printableForLog(kind) +
                         "' (smoke, dust, sparks, splash, exhaust)");
        }
        return;
    }
    owed_ += rate * world().time().deltaTime;
    int n = int(owed_);
    if (n <= 0) return;
    // At rate 10 and a frame of 0.25 s, owed_ is 2.5: two particles go out and 0.5 stays.
    owed_ -= float(n);
    GameObject& o = gameObject();
    // Particles beyond 64 are dropped, not saved up: owed_ has already been reduced by all n.
    fx->emit(world(), *k, o.position(), o.rotation() * velocity, std::min(n, 64));
}

} // namespace siren
