/*
 * Turns a siren mode into light and sound. Mode changes go through apply(), which finds the bars
 * and the lamp model once, restarts the pattern and sets the looping clip; update() calls it
 * whenever `mode_` differs from `applied_`, then advances `phaseTime_`. From that time
 * showLights() computes the segment brightnesses, drives the model's lamps with them and reduces
 * them to one lit colour for the bars.
 */
#include "packages/vehicle/PoliceSiren.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Captions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "engine/ui/VisionPalette.h"

namespace siren {

namespace {

// Goes on below an object that matched, so nested bars are collected too.
void collectBars(GameObject& o, std::vector<MeshRenderer*>& out) {
    if (o.name().rfind("LightBar", 0) == 0)
        if (auto* mr = o.getComponent<MeshRenderer>()) out.push_back(mr);
    for (const Ref<GameObject>& ch : o.children())
        if (GameObject* c = ch.get()) collectBars(*c, out);
}

// Looks at an object's own components before its children, depth first. The prefix test also
// matches the default wail and yelp clips, so the source is found whichever of them it holds.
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
    // A bad number given to the op leaves the current mode running, unlike a bad value written to
    // the field, which apply() turns into Off. The check comes before the cast so that no invalid
    // SirenMode is made.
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

// The -1 makes the next update() call apply() even though the mode is the same, and it also keeps
// that call from showing a caption.
void PoliceSiren::onEnable() { applied_ = -1; } // the sound stopped with the object: start it again

void PoliceSiren::onDisable() {
    litLamp_ = -1;
    lights_ = {};
}

// A source that was found is kept in `sound`; while there is none, each apply() searches again.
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

void PoliceSiren::apply() {
    if (mode_ < 0 || mode_ > static_cast<int32_t>(SirenMode::Yelp)) {
        Log::warning("PoliceSiren on '" + gameObject().path() + "': mode " + std::to_string(mode_) +
                     " does not exist; switched off");
        mode_ = 0;
    }
    // Runs once, before showLamp() first changes a renderer, so the saved materials and tint are
    // the resting look. Saving them later could record a lit colour as the look to restore.
    if (!barsFound_) {
        std::vector<MeshRenderer*> found;
        collectBars(gameObject(), found);
        for (MeshRenderer* mr : found) bars_.push_back({mr, mr->materials, mr->tint});
        findLampModel();
        barsFound_ = true;
    }
    // A change the player made (not the first showing, nor coming back into view) is heard: say so.
    if (applied_ >= 0 && applied_ != mode_ && gameObject().activeInHierarchy()) caption(world(), sirenCaption(mode()));
    // Recorded even when no sound source exists; otherwise update() would apply the mode again
    // every frame.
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
    // Setting the mode already in force restarts the light pattern from its beginning, while the
    // clip below plays on.
    phaseTime_ = 0;
    showLights();
    if (a) {
        const std::string& clip = mode() == SirenMode::Wail ? wailClip : mode() == SirenMode::Yelp ? yelpClip : onClip;
        a->loop = true;
        a->pitch = 1;
        // Another mode's clip starts afresh; the same one carries on.
        if (a->clip != clip) {
            a->clip = clip;
            // Stopping here makes the isPlaying() test below fail, so the new clip is started.
            a->stop();
        }
        if (!a->isPlaying() && a->gameObject().activeInHierarchy()) a->play();
    }
}

// Below 0 restores the saved look. Bars with three or more slots start from their saved materials
// each time, so slot 0 and any slots after 2 keep what the scene gave them.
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

// A `lamps` reference set beforehand is kept and only its parts are counted. The search starts at
// the parent because the vehicle's model may sit beside this object and not under it.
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
        // Counting stops at the first number lacking either colour: red 1, 2, 3 with blue 1, 2
        // gives two segments. The two lists therefore have equal length, which lets showLights()
        // index both with one counter.
        if (!mr->hasPart(red) || !mr->hasPart(blue)) break;
        redLamps_.push_back(std::move(red));
        blueLamps_.push_back(std::move(blue));
    }
    if (!redLamps_.empty()) segments = int32_t(redLamps_.size());
}

// The model's lamps in the palette's colours for a player who sees colours differently; the
// model's own red and blue otherwise.
void PoliceSiren::colourModelLamps(ColourVision vision) {
    MeshRenderer* mr = lamps.get();
    const ModelAsset* asset = mr ? mr->modelAsset() : nullptr;
    // Without a loaded asset `lampVision_` stays unchanged, so the colouring is tried again at the
    // next showLights(). Once done, it is repeated only when the setting changes.
    if (!asset || lampVision_ == int(vision)) return;
    lampVision_ = int(vision);
    const VisionPalette& p = visionPalette(vision);
    auto linear = [](Color c) { return Vec3(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)); };
    struct Group {
        const std::vector<std::string>& parts;
        const std::string& material;
        Color lamp;
    };
    // A material the asset does not have counts as white, both for its glow and its base colour.
    for (const Group& g : {Group{redLamps_, redMaterial, p.lampA}, Group{blueLamps_, blueMaterial, p.lampB}}) {
        const int m = asset->findMaterial(g.material);
        const Vec3 own = m >= 0 ? asset->materials[size_t(m)].emissive : Vec3(1);
        const Color base = m >= 0 ? Color{asset->materials[size_t(m)].baseColor.r, asset->materials[size_t(m)].baseColor.g,
                                          asset->materials[size_t(m)].baseColor.b, 1}
                                  : Color{1, 1, 1, 1};
        const bool standard = vision == ColourVision::Off;
        // The palette colour is scaled by the strongest channel of the model's own glow, so the
        // lamp stays about as bright: an emissive of (2, 0.5, 0) multiplies the palette colour by
        // 2.
        for (const std::string& part : g.parts) mr->setPartEmissiveColor(part, standard ? own : linear(g.lamp) * std::max({own.r, own.g, own.b}));
        Color tint = standard ? base : Color{srgbToLinear(g.lamp.r), srgbToLinear(g.lamp.g), srgbToLinear(g.lamp.b), 1};
        mr->setMaterialTint(g.material, tint);
    }
}

// Reads the settings on each call, so a change made while the siren runs shows at the next frame.
void PoliceSiren::showLights() {
    const AccessibilitySettings settings = accessibility(world());
    lights_ = LightBarPattern::at(mode(), phaseTime_, segments, maxFlashesPerSecond(settings), settings.reduceFlashing);
    if (MeshRenderer* mr = lamps.get()) {
        colourModelLamps(settings.colourVision);
        for (size_t k = 0; k < redLamps_.size() && k < lights_.red.size(); ++k) {
            mr->setPartEmissive(redLamps_[k], lights_.red[k]);
            mr->setPartEmissive(blueLamps_[k], lights_.blue[k]);
        }
    }
    // A group counts as lit while its brightest lamp is nearer full than dark (a calm lamp is never
    // fully dark).
    const float mid = settings.reduceFlashing ? (1 + LightBarPattern::kCalmFloor) / 2 : 0.5f;
    // With a calm floor of 0.4, for example, the threshold would be 0.7; a fixed 0.5 could leave a
    // group counted as lit for too long.
    auto lit = [mid](const std::vector<float>& group) { return std::any_of(group.begin(), group.end(), [mid](float v) { return v > mid; }); };
    // Red wins when both groups are bright, as a bar shows one colour at a time.
    const int lamp = lit(lights_.red) ? 0 : lit(lights_.blue) ? 1 : -1;
    // Renderers are rewritten only when the lit colour changes. Off always writes, because
    // `litLamp_` may already be -1 while the bars still show a lamp, as after onDisable().
    if (lamp != litLamp_ || mode() == SirenMode::Off) showLamp(lamp);
}

void PoliceSiren::update() {
    // Comes before the Off check so that a field changed to Off still stops the sound and restores
    // the bars.
    if (applied_ != mode_) apply();
    if (mode() == SirenMode::Off) return;
    phaseTime_ += world().time().deltaTime;
    showLights();
}

} // namespace siren
