#include "game/gameplay/ArrivalScene.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/LookAtTargetController.h"
#include "game/actors/MovingArrow.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/vehicle/PoliceSiren.h"

namespace siren {

namespace {

float easeOut(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return 1 - (1 - u) * (1 - u);
}

// Along a polyline a -> b -> c, `d` metres from a (clamped); `dir` the way it goes there.
Vec3 alongPath(const Vec3 (&pts)[3], float d, Vec3& dir) {
    for (int i = 0; i < 2; ++i) {
        const Vec3 seg = pts[i + 1] - pts[i];
        const float len = glm::length(seg);
        if (len > 1e-4f) dir = seg / len;
        if (d <= len || i == 1) return pts[i] + dir * std::min(d, len);
        d -= len;
    }
    return pts[2];
}

// The guidance arrow over the vehicle is the HUD's, not the vehicle's look.
bool partOfGuide(const GameObject& o, const GameObject& vehicle) {
    for (const GameObject* at = &o; at && at != &vehicle; at = at->parent())
        if (at->getComponent<LookAtTargetController>() || at->getComponent<MovingArrow>()) return true;
    return false;
}

} // namespace

void ArrivalScene::onEnable() {
    elapsed_ = 0;
    gathered_ = false;
    copyVehicleLook();
    if (GameObject* c = car_.get()) {
        c->setLocalPosition(stopAt - Vec3(0, 0, driveIn));
        c->setLocalRotation(identityQuat());
    }
}

void ArrivalScene::onDisable() {
    // Put the passengers back where the scene had them, for a run of the level again.
    for (Walker& w : walkers_)
        if (GameObject* o = w.object.get()) {
            o->setLocalPosition(w.place);
            o->setLocalRotation(w.facing);
        }
    walkers_.clear();
    gathered_ = false;
}

void ArrivalScene::copyVehicleLook() {
    if (car_.get()) return; // made once; the vehicle chosen does not change within a level run
    GameObject* source = vehicle.get();
    if (!source)
        if (const auto* gpm = world().findObjectOfType<GamePlayManager>()) source = gpm->player.get();
    if (!source) return;
    GameObject* car = world().createObject("ArrivingCar", &gameObject());
    car_ = car->ref();
    const Quat toVehicle = glm::inverse(source->rotation());
    std::vector<MeshRenderer*> renderers;
    source->getComponentsInChildren<MeshRenderer>(renderers);
    for (const MeshRenderer* from : renderers) {
        if (partOfGuide(from->gameObject(), *source)) continue;
        GameObject* part = world().createObject(from->gameObject().name(), car);
        const GameObject& src = from->gameObject();
        part->setLocalPosition(toVehicle * (src.position() - source->position()));
        part->setLocalRotation(toVehicle * src.rotation());
        part->setLocalScale(src.lossyScale());
        auto* to = part->addComponent<MeshRenderer>();
        to->model = from->model;
        to->materials = from->materials;
        to->tint = from->tint;
        to->castShadows = from->castShadows;
        for (const MaterialTint& t : from->materialTints()) to->setMaterialTint(t.material, t.color);
    }
    copyLightBar(*source, *car);
}

void ArrivalScene::copyLightBar(const GameObject& source, GameObject& car) {
    std::vector<PoliceSiren*> sirens;
    source.getComponentsInChildren<PoliceSiren>(sirens, true);
    if (sirens.empty()) return;
    const PoliceSiren& from = *sirens[0];
    // A siren of the copy's own flashes its lamps as on the road (the copied lamps alone would stay
    // lit); it has no AudioSource, so the scene stays quiet. A vehicle whose siren is off arrives
    // with its lights going all the same, in the steady pattern.
    auto* s = world().createObject(from.gameObject().name(), &car)->addComponent<PoliceSiren>();
    s->segments = from.segments;
    s->redMaterial = from.redMaterial;
    s->blueMaterial = from.blueMaterial;
    s->darkMaterial = from.darkMaterial;
    s->setMode(from.isSounding() ? from.mode() : SirenMode::On);
}

void ArrivalScene::placeWalker(Walker& w, size_t index) {
    GameObject* o = w.object.get();
    if (!o) return;
    const float start = arriveTime + 0.3f + stagger * float(index);
    const float t = elapsed_ - start;
    // The kerb-side door of the car, where they get out (or in).
    const Vec3 door = stopAt + Vec3(1.3f, 0, 0.4f - 0.5f * float(index));
    const Vec3 inside = w.place + Vec3(goIn, 0, 0);
    const Vec3 out[3] = {door, w.place, inside};
    const Vec3 in[3] = {w.place, door, door + Vec3(-0.8f, 0, 0)};
    const Vec3(&path)[3] = boarding ? in : out;
    auto* anim = o->getComponent<Animator>();
    if (t < 0) {
        // Still in the car (or waiting at the kerb to board).
        o->setActive(boarding);
        if (boarding) o->setLocalPosition(w.place);
        if (anim) anim->setBool("walk", false);
        return;
    }
    const float length = glm::length(path[1] - path[0]) + glm::length(path[2] - path[1]);
    const float d = t * walkSpeed;
    o->setActive(d < length); // gone into the building (or the car)
    Vec3 dir(0, 0, 1);
    o->setLocalPosition(alongPath(path, d, dir));
    if (glm::length(Vec2(dir.x, dir.z)) > 1e-3f) o->setLocalRotation(lookRotation(Vec3(dir.x, 0, dir.z)));
    if (anim) anim->setBool("walk", true);
}

void ArrivalScene::aimCamera() {
    GameObject* cam = shotCamera.get();
    GameObject* c = car_.get();
    if (!cam) return;
    Vec3 sum = c ? c->position() : gameObject().position();
    float n = 1;
    for (const Walker& w : walkers_)
        if (GameObject* o = w.object.get(); o && o->activeSelf()) sum += o->position(), n += 1;
    const Vec3 look = sum / n + Vec3(0, 1.0f, 0) - cam->position();
    if (glm::length(look) > 0.1f) cam->setRotation(lookRotation(look));
}

void ArrivalScene::update() {
    if (!gathered_) {
        // After LoadPassenger (onEnable) chose who is shown.
        gathered_ = true;
        walkers_.clear();
        for (const Ref<GameObject>& r : gameObject().children())
            if (GameObject* child = r.get(); child && child->activeSelf() && child->getComponent<Animator>())
                walkers_.push_back({child->ref(), child->localPosition(), child->localRotation()});
    }
    elapsed_ += world().time().deltaTime;
    if (GameObject* c = car_.get()) {
        const float u = arriveTime > 0 ? elapsed_ / arriveTime : 1.0f;
        c->setLocalPosition(stopAt - Vec3(0, 0, driveIn * (1 - easeOut(u))));
    }
    for (size_t i = 0; i < walkers_.size(); ++i) placeWalker(walkers_[i], i);
    aimCamera();
}

void ArrivalScene::describe(Describe<ArrivalScene>& d) {
    d.field("shotCamera", &ArrivalScene::shotCamera)
        .field("vehicle", &ArrivalScene::vehicle)
        .field("stopAt", &ArrivalScene::stopAt)
        .field("driveIn", &ArrivalScene::driveIn)
        .field("arriveTime", &ArrivalScene::arriveTime)
        .field("walkSpeed", &ArrivalScene::walkSpeed)
        .field("stagger", &ArrivalScene::stagger)
        .field("goIn", &ArrivalScene::goIn)
        .field("boarding", &ArrivalScene::boarding);
}

} // namespace siren
