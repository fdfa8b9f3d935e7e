/*
 * Drives three sound sources from the state of the VehicleController on the same object. Each
 * update sets engine pitch and volume, fades the tyre loop with the slide, and plays at most one
 * impact, using `seenEvent_` to tell new events from old.
 */
#include "packages/vehicle/VehicleAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "packages/vehicle/VehicleController.h"

namespace siren {

void VehicleAudio::describe(Describe<VehicleAudio>& d) {
    d.field("engine", &VehicleAudio::engine)
        .field("tyres", &VehicleAudio::tyres)
        .field("impacts", &VehicleAudio::impacts)
        .field("engineVolume", &VehicleAudio::engineVolume)
        .field("tyreVolume", &VehicleAudio::tyreVolume)
        .field("lightImpactClip", &VehicleAudio::lightImpactClip)
        .field("heavyImpactClip", &VehicleAudio::heavyImpactClip)
        .field("heavyImpact", &VehicleAudio::heavyImpact)
        .field("loudestImpact", &VehicleAudio::loudestImpact);
}

// At half the top speed with revs at 0.6 the pitch is 0.65 + 0.35 + 0 = 1.0; at top speed with
// revs at 1 it is 1.51.
float VehicleAudio::enginePitch(float speedShare, float revs) {
    // Mostly the road speed, so a faster car always sounds faster; the revs on top make the gears
    // heard: a climb through each gear and a drop at the shift.
    return 0.65f + 0.7f * std::clamp(speedShare, 0.0f, 1.2f) + 0.4f * (std::clamp(revs, 0.0f, 1.05f) - 0.6f);
}

AudioSource* VehicleAudio::find(Ref<AudioSource>& field, const std::string& clipPrefix) {
    if (AudioSource* a = field.get()) return a;
    AudioSource* a = AudioSource::firstWithClip(gameObject(), clipPrefix);
    if (a) field = a;
    return a;
}

void VehicleAudio::start() {
    // Impacts from before this start (a reused vehicle) are not heard again.
    if (auto* car = gameObject().getComponent<VehicleController>()) seenEvent_ = car->lastEventSerial();
}

void VehicleAudio::update() {
    auto* car = gameObject().getComponent<VehicleController>();
    if (!car || !car->hasSpec()) return;
    // The search happens once, after the car has its spec; a source added later must be set in its
    // field.
    if (!searched_) {
        searched_ = true;
        find(engine, "engine");
        find(tyres, "screech");
        find(impacts, "impact");
    }
    if (AudioSource* a = engine.get()) {
        a->pitch = enginePitch(car->speedKmh() / std::max(car->spec().topSpeedKmh, 1.0f), car->engineRevs());
        a->volume = engineVolume * (0.75f + 0.25f * car->input().throttle);
    }
    if (AudioSource* a = tyres.get()) {
        // With no wheel on the ground the slide counts as zero, which silences and stops the
        // screech.
        const float slide = car->wheelsOnGround() > 0 ? car->slide() : 0.0f;
        a->volume = tyreVolume * slide;
        a->pitch = 0.9f + 0.2f * slide;
        // Starting above 0.02 but stopping only at 0 keeps the loop from flickering on and off
        // around one threshold.
        if (slide > 0.02f && !a->isPlaying() && a->gameObject().activeInHierarchy()) {
            a->loop = true;
            a->play();
        } else if (slide <= 0 && a->isPlaying()) {
            a->stop();
        }
    }
    // The strongest impact since the last frame is the one heard.
    float strongest = 0;
    for (const VehicleEvent& e : car->events())
        if (e.serial > seenEvent_ && e.kind == VehicleEvent::Kind::Impact) strongest = std::max(strongest, e.strength);
    // Moves on even when nothing is played, so an impact too weak or without a source is not heard
    // later.
    seenEvent_ = car->lastEventSerial();
    if (AudioSource* a = impacts.get(); a && strongest >= VehicleController::kSmallestImpact) {
        a->clip = strongest >= heavyImpact ? heavyImpactClip : lightImpactClip;
        a->loop = false;
        // A strength of 5 with `loudestImpact` at 10 gives 0.25 + 0.375 = 0.625.
        a->volume = std::clamp(0.25f + 0.75f * strongest / std::max(loudestImpact, 1.0f), 0.0f, 1.0f);
        a->pitch = 1;
        if (a->gameObject().activeInHierarchy()) a->play();
    }
}

} // namespace siren
