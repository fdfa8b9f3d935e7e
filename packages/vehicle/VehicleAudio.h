#pragma once
// The sounds of a player vehicle, on the vehicle beside its VehicleController:
// - the engine: its pitch follows the road speed and the gearbox's revs (it rises through a gear,
//   drops at each shift), a little louder under throttle;
// - the tyres: a screech that swells with the slide (VehicleController::slide);
// - impacts: each impact event plays a knock or, from heavyImpact m/s, a crash, louder the harder.
// Each source is the field's AudioSource or, when the field is empty, the first one here or below
// playing the named clip ("engine", "screech", any clip starting with "impact").
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace siren {

class VehicleController;

class VehicleAudio final : public Component {
public:
    Ref<AudioSource> engine;
    Ref<AudioSource> tyres;
    Ref<AudioSource> impacts;
    float engineVolume = 0.45f;
    float tyreVolume = 0.7f;
    std::string lightImpactClip = "impact_light";
    std::string heavyImpactClip = "impact_heavy";
    float heavyImpact = 7;  // m/s closing speed from which a crash sounds instead of a knock
    float loudestImpact = 14; // m/s: at full volume from here

    // The pitch the engine gets at a share of the top speed and these revs (0..1).
    static float enginePitch(float speedShare, float revs);

    void start() override;
    void update() override;

    static void describe(Describe<VehicleAudio>& d);

private:
    AudioSource* find(Ref<AudioSource>& field, const std::string& clipPrefix);
    uint64_t seenEvent_ = 0;
    bool searched_ = false;
};

} // namespace siren
