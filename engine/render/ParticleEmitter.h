#pragma once
// Puffs particles from its object while enabled: `rate` a second, moving at `velocity` (in the
// object's own frame, so an exhaust pipe's emitter points backwards; the object's own motion is not
// added). `kind`: "smoke", "dust", "sparks", "splash" or "exhaust"; another name emits
// nothing and is reported once. Needs the Effects system (a world without it stays quiet).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class ParticleEmitter : public Component {
public:
    std::string kind = "smoke";
    float rate = 10;
    Vec3 velocity{0, 1, 0};

    void update() override;

    static void describe(Describe<ParticleEmitter>& d) {
        d.field("kind", &ParticleEmitter::kind).field("rate", &ParticleEmitter::rate).field("velocity", &ParticleEmitter::velocity);
    }

private:
    float owed_ = 0;
    std::string reported_;
};

} // namespace siren
