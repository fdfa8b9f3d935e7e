#pragma once
// What a player vehicle leaves behind, on the vehicle beside its VehicleController, drawn by the
// renderer from the World's Effects:
// - a tyre that slides smokes and lays a skid mark on the road; on soft ground (grass, a park,
//   where the ground drags) it throws up dust instead and leaves no mark;
// - a hard impact (from VehicleController::kHardImpact) throws sparks from where it hit, more the
//   harder;
// - a plunge into water splashes.
// A world without the Effects system stays quiet.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class VehicleEffects final : public Component {
public:
    float smokePerSecond = 40;  // puffs a second from a tyre sliding at full slip
    float fullSlip = 6;         // m/s of slip for the full amount
    float markSpacing = 0.4f;   // metres of skid mark in one piece
    float markWidth = 0.24f;

    void start() override;
    void update() override;
    void onDisable() override;

    static void describe(Describe<VehicleEffects>& d);

private:
    struct Tyre {
        bool marking = false;
        Vec3 markFrom{0};
        float owed = 0; // puffs not yet emitted
    };
    std::vector<Tyre> tyres_;
    uint64_t seenEvent_ = 0;
};

} // namespace siren
