#pragma once
// The hum of a traffic car's engine: a looping 3D AudioSource (the field's or, when it is empty, the
// first one on the car or below playing a clip starting "traffic_engine"), a little higher and louder
// the faster the car goes, at the kind's own `pitch` (heavier kinds lower). The source's maxDistance
// keeps the far cars silent, so only those round the listener are heard; the mixer adds the Doppler
// of a car passing by.
// - While the game's clock stands still (paused, an advert showing) the mixer holds it silent, as
//   every 3D sound.
// - A car that blew up is heard no more.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class TrafficEngineSound final : public Component {
public:
    Ref<AudioSource> engine;
    float volume = 0.35f;     // at cruising speed
    float pitch = 1;          // at cruising speed
    float cruiseSpeed = 9;    // m/s

    // The share of `volume` and `pitch` heard at `speed` m/s for a car cruising at `cruise`.
    static float volumeShare(float speed, float cruise);
    static float pitchShare(float speed, float cruise);

    void start() override;
    void update() override;
    float speed() const { return speed_; } // m/s, smoothed over a few frames

    static void describe(Describe<TrafficEngineSound>& d);

private:
    AudioSource* source();
    Vec3 last_{0};
    float speed_ = 0;
    bool searched_ = false;
};

} // namespace siren
