#include "packages/vehicle/PoliceSiren.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

namespace {
constexpr Color kRed{1.0f, 0.15f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.3f, 1.0f, 1};

void collectBars(GameObject& o, std::vector<MeshRenderer*>& out) {
    if (o.name().rfind("LightBar", 0) == 0)
        if (auto* mr = o.getComponent<MeshRenderer>()) out.push_back(mr);
    for (const Ref<GameObject>& ch : o.children())
        if (GameObject* c = ch.get()) collectBars(*c, out);
}

AudioSource* sirenSourceIn(GameObject& o) {
    for (Component* c : o.components())
        if (auto* a = dynamic_cast<AudioSource*>(c); a && a->clip.rfind("siren", 0) == 0) return a;
    for (const Ref<GameObject>& ch : o.children())
        if (GameObject* c = ch.get())
            if (AudioSource* a = sirenSourceIn(*c)) return a;
    return nullptr;
}
} // namespace

void PoliceSiren::describe(Describe<PoliceSiren>& d) {
    d.field("mode", &PoliceSiren::mode_)
        .field("segments", &PoliceSiren::segments)
        .field("redMaterial", &PoliceSiren::redMaterial)
        .field("blueMaterial", &PoliceSiren::blueMaterial)
        .field("darkMaterial", &PoliceSiren::darkMaterial)
        .field("onClip", &PoliceSiren::onClip)
        .field("wailClip", &PoliceSiren::wailClip)
        .field("yelpClip", &PoliceSiren::yelpClip)
        .field("sound", &PoliceSiren::sound)
        .field("lamps", &PoliceSiren::lamps)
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

void PoliceSiren::onDisable() {
    litLamp_ = -1;
    lights_ = {};
}

AudioSource* PoliceSiren::findSound() {
    if (AudioSource* a = sound.get()) return a;
    if (AudioSource* a = sirenSourceIn(gameObject())) {
        sound = a;
        return a;
    }
    return nullptr;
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
        findLampModel();
        barsFound_ = true;
    }
    applied_ = mode_;
    AudioSource* a = findSound();
    if (mode() == SirenMode::Off) {
        if (a) {
            a->stop();
            a->pitch = 1;
        }
        phaseTime_ = 0;
        showLights();
        return;
    }
    phaseTime_ = 0;
    showLights();
    if (a) {
        const std::string& clip = mode() == SirenMode::Wail ? wailClip : mode() == SirenMode::Yelp ? yelpClip : onClip;
        a->loop = true;
        a->pitch = 1;
        // Another mode's clip starts afresh; the same one carries on.
        if (a->clip != clip) {
            a->clip = clip;
            a->stop();
        }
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
            mr->tint = lamp == 0 ? kRed : kBlue;
        }
    }
}

void PoliceSiren::findLampModel() {
    if (!lamps.get()) {
        GameObject* vehicle = gameObject().parent() ? gameObject().parent() : &gameObject();
        std::vector<MeshRenderer*> renderers;
        vehicle->getComponentsInChildren<MeshRenderer>(renderers, true);
        for (MeshRenderer* mr : renderers)
            if (mr->hasPart("LightBar_Red_1")) {
                lamps = mr;
                break;
            }
    }
    MeshRenderer* mr = lamps.get();
    if (!mr) return;
    for (int k = 1;; ++k) {
        std::string red = "LightBar_Red_" + std::to_string(k), blue = "LightBar_Blue_" + std::to_string(k);
        if (!mr->hasPart(red) || !mr->hasPart(blue)) break;
        redLamps_.push_back(std::move(red));
        blueLamps_.push_back(std::move(blue));
    }
    if (!redLamps_.empty()) segments = int32_t(redLamps_.size());
}

void PoliceSiren::showLights() {
    lights_ = LightBarPattern::at(mode(), phaseTime_, segments, kMaxFlashesPerSecond, false);
    if (MeshRenderer* mr = lamps.get())
        for (size_t k = 0; k < redLamps_.size() && k < lights_.red.size(); ++k) {
            mr->setPartEmissive(redLamps_[k], lights_.red[k]);
            mr->setPartEmissive(blueLamps_[k], lights_.blue[k]);
        }
    const int lamp = lights_.redGroup > 0.0f ? 0 : lights_.blueGroup > 0.0f ? 1 : -1;
    if (lamp != litLamp_ || mode() == SirenMode::Off) showLamp(lamp);
}

void PoliceSiren::update() {
    if (applied_ != mode_) apply();
    if (mode() == SirenMode::Off) return;
    phaseTime_ += world().time().deltaTime;
    showLights();
}

} // namespace siren
