#include "game/actors/TrafficEngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/actors/Traffic.h"

namespace siren {

namespace {
constexpr const char* kEngineClip = "traffic_engine";
// Faster than this between two frames is a car put somewhere new, not driving.
constexpr float kJumpSpeed = 60;
// Share of the way the heard speed moves to the measured one each frame.
constexpr float kSpeedSmoothing = 0.2f;
} // namespace

void TrafficEngineSound::describe(Describe<TrafficEngineSound>& d) {
    d.field("engine", &TrafficEngineSound::engine)
        .field("volume", &TrafficEngineSound::volume)
        .field("pitch", &TrafficEngineSound::pitch)
        .field("cruiseSpeed", &TrafficEngineSound::cruiseSpeed);
}

float TrafficEngineSound::volumeShare(float speed, float cruise) {
    // Idling at a halt is still heard, quieter.
    return 0.55f + 0.45f * std::clamp(speed / std::max(cruise, 0.1f), 0.0f, 1.3f);
}

float TrafficEngineSound::pitchShare(float speed, float cruise) {
    return 0.8f + 0.2f * std::clamp(speed / std::max(cruise, 0.1f), 0.0f, 1.5f);
}

AudioSource* TrafficEngineSound::source() {
    if (AudioSource* a = engine.get()) return a;
    if (searched_) return nullptr;
    searched_ = true;
    AudioSource* a = AudioSource::firstWithClip(gameObject(), kEngineClip);
    if (a) engine = a;
    return a;
}

void TrafficEngineSound::start() { last_ = gameObject().position(); }

void TrafficEngineSound::update() {
    AudioSource* a = source();
    const Vec3 now = gameObject().position();
    const float dt = world().time().deltaTime;
    if (dt > 0) {
        const float measured = glm::length(now - last_) / dt;
        if (measured < kJumpSpeed) speed_ += (measured - speed_) * kSpeedSmoothing;
    }
    last_ = now;
    if (!a) return;
    const auto* car = gameObject().getComponent<Traffic>();
    if (car && car->exploded) {
        if (a->isPlaying()) a->stop();
        return;
    }
    a->loop = true;
    a->pitch = pitch * pitchShare(speed_, cruiseSpeed);
    a->volume = volume * volumeShare(speed_, cruiseSpeed);
    // A car taken out and put back (a disabled source stops) picks its engine up again.
    if (!a->isPlaying() && a->gameObject().activeInHierarchy()) a->play();
}

} // namespace siren
