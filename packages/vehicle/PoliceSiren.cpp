#include "packages/vehicle/PoliceSiren.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/Captions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/VisionPalette.h"

namespace siren {

namespace {

void collectBars(GameObject& o, std::vector<MeshRenderer*>& out) {
    if (o.name().rfind("LightBar", 0) == 0)
        if (auto* mr = o.getComponent<MeshRenderer>()) out.push_back(mr);
    for (const Ref<GameObject>& ch : o.children())
        if (GameObject* c = ch.get()) collectBars(*c, out);
}

AudioSource* sirenSourceIn(GameObject& o) {
    for (Component* c : o.components())
        if (auto* a = dynamic_cast<AudioSource*>(c); a && a->clip == "siren") return a;
    for (const Ref<GameObject>& ch : o.children())
        if (GameObject* c = ch.get())
            if (AudioSource* a = sirenSourceIn(*c)) return a;
    return nullptr;
}
} // namespace

void PoliceSiren::describe(Describe<PoliceSiren>& d) {
    d.field("mode", &PoliceSiren::mode_)
        .field("flashInterval", &PoliceSiren::flashInterval)
        .field("redMaterial", &PoliceSiren::redMaterial)
        .field("blueMaterial", &PoliceSiren::blueMaterial)
        .field("darkMaterial", &PoliceSiren::darkMaterial)
        .field("sound", &PoliceSiren::sound)
        .op("switchOn", &PoliceSiren::switchOn)
        .op("switchOff", &PoliceSiren::switchOff)
        .op("toggle", &PoliceSiren::toggle)
        .op("setMode", &PoliceSiren::setModeNumber);
}

void PoliceSiren::setModeNumber(int32_t m) {
    if (m < 0 || m > static_cast<int32_t>(SirenMode::Yelp)) {
        Log::warning("PoliceSiren on '" + gameObject().path() + "': mode " + std::to_string(m) + " does not exist; ignored");
        return;
    }
    setMode(static_cast<SirenMode>(m));
}

void PoliceSiren::setMode(SirenMode m) {
    mode_ = static_cast<int32_t>(m);
    apply();
}

void PoliceSiren::toggle() {
    if (mode() == SirenMode::On) setMode(SirenMode::Off);
    else if (mode() == SirenMode::Off) setMode(SirenMode::On);
}

void PoliceSiren::start() { apply(); }

void PoliceSiren::onEnable() { applied_ = -1; } // the sound stopped with the object: start it again

void PoliceSiren::onDisable() { litLamp_ = -1; }

AudioSource* PoliceSiren::findSound() {
    if (AudioSource* a = sound.get()) return a;
    if (AudioSource* a = sirenSourceIn(gameObject())) {
        sound = a;
        return a;
    }
    return nullptr;
}

const char* sirenCaption(SirenMode m) {
    switch (m) {
    case SirenMode::Off: return "[Siren off]";
    case SirenMode::On: return "[Siren on]";
    case SirenMode::Wail: return "[Siren: wail]";
    case SirenMode::Yelp: return "[Siren: yelp]";
    }
    return "";
}

float PoliceSiren::lampInterval() const {
    float interval = flashInterval > 0.02f ? flashInterval : 0.02f;
    if (mode() == SirenMode::Yelp) interval *= 0.5f;
    // Each lamp lights once in two intervals: with reduce flashing kept to the calmer rate.
    const AccessibilitySettings a = accessibility(world());
    if (a.reduceFlashing) interval = std::max(interval, 0.5f / maxFlashesPerSecond(a));
    return interval;
}

void PoliceSiren::apply() {
    if (mode_ < 0 || mode_ > static_cast<int32_t>(SirenMode::Yelp)) {
        Log::warning("PoliceSiren on '" + gameObject().path() + "': mode " + std::to_string(mode_) +
                     " does not exist; switched off");
        mode_ = 0;
    }
    if (!barsFound_) {
        std::vector<MeshRenderer*> found;
        collectBars(gameObject(), found);
        for (MeshRenderer* mr : found) bars_.push_back({mr, mr->materials, mr->tint});
        barsFound_ = true;
    }
    // A change the player made (not the first showing, nor coming back into view) is heard: say so.
    if (applied_ >= 0 && applied_ != mode_ && gameObject().activeInHierarchy()) caption(world(), sirenCaption(mode()));
    applied_ = mode_;
    AudioSource* a = findSound();
    if (mode() == SirenMode::Off) {
        if (a) {
            a->stop();
            a->pitch = 1;
        }
        showLamp(-1);
        return;
    }
    phaseTime_ = 0;
    showLamp(0);
    if (a) {
        a->loop = true;
        if (!a->isPlaying() && a->gameObject().activeInHierarchy()) a->play();
    }
}

void PoliceSiren::showLamp(int lamp) {
    litLamp_ = lamp;
    for (Bar& b : bars_) {
        MeshRenderer* mr = b.renderer.get();
        if (!mr) continue;
        if (lamp < 0) {
            mr->materials = b.materials;
            mr->tint = b.tint;
        } else if (b.materials.size() >= 3) {
            mr->materials = b.materials;
            mr->materials[1] = lamp == 0 ? redMaterial : darkMaterial;
            mr->materials[2] = lamp == 1 ? blueMaterial : darkMaterial;
        } else {
            const VisionPalette& p = visionPalette(accessibility(world()).colourVision);
            mr->tint = lamp == 0 ? p.lampA : p.lampB;
        }
    }
}

void PoliceSiren::update() {
    if (applied_ != mode_) apply();
    if (mode() == SirenMode::Off) return;
    const float dt = world().time().deltaTime;
    const float interval = lampInterval();
    phaseTime_ += dt;
    if (phaseTime_ >= interval) {
        phaseTime_ = std::fmod(phaseTime_, interval);
        showLamp(litLamp_ == 0 ? 1 : 0);
    }
    if (AudioSource* a = findSound()) {
        pitchTime_ += dt;
        constexpr float tau = 2 * std::numbers::pi_v<float>;
        if (mode() == SirenMode::Wail) a->pitch = 1 + 0.15f * std::sin(pitchTime_ * tau / 2.0f);
        else if (mode() == SirenMode::Yelp) a->pitch = 1.05f + 0.15f * std::sin(pitchTime_ * tau * 4.0f);
        else a->pitch = 1;
    }
}

} // namespace siren
