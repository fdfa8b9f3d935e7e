#include "game/frontend/CutSceneDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/city/CityBuilder.h"

namespace siren {

void CutSceneDirector::start() {
    world().setTimeScale(1);
    if (!focus && !focusLandmark.empty())
        if (auto* city = world().findObjectOfType<CityBuilder>())
            if (GameObject* l = city->landmark(focusLandmark)) focus = l->ref();
    place(0);
}

void CutSceneDirector::place(float t) {
    GameObject* cam = cameraObject.get();
    if (!cam) return;
    Vec3 center = focus ? focus->position() : Vec3(0);
    float u = duration > 0 ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
    float eased = u * u * (3 - 2 * u);
    float a = glm::radians(startAngle + sweep * eased);
    float r = radius * (1.0f - 0.25f * eased);
    Vec3 pos = center + Vec3(std::cos(a) * r, height * (1.0f - 0.3f * eased), std::sin(a) * r);
    cam->setPosition(pos);
    cam->setRotation(lookRotation(center + Vec3(0, 4, 0) - pos));
}

void CutSceneDirector::update() {
    if (leaving_) return;
    elapsed_ += world().time().deltaTime;
    place(elapsed_);
    float alpha = std::clamp(std::min(elapsed_ / 1.5f, (duration - elapsed_) / 1.5f), 0.0f, 1.0f);
    if (Text* t = title.get()) t->color.a = alpha;
    if (Text* t = subtitle.get()) t->color.a = std::clamp(alpha * 2 - 0.5f, 0.0f, 1.0f);
    const Input& in = world().input();
    if (elapsed_ >= duration || in.pressed(Action::Confirm) || in.pressed(Action::Back)) skip();
}

void CutSceneDirector::skip() {
    if (leaving_) return;
    leaving_ = true;
    world().loadScene(nextScene);
}

void CutSceneDirector::describe(Describe<CutSceneDirector>& d) {
    d.field("cameraObject", &CutSceneDirector::cameraObject)
        .field("focus", &CutSceneDirector::focus)
        .field("focusLandmark", &CutSceneDirector::focusLandmark)
        .field("title", &CutSceneDirector::title)
        .field("subtitle", &CutSceneDirector::subtitle)
        .field("duration", &CutSceneDirector::duration)
        .field("radius", &CutSceneDirector::radius)
        .field("height", &CutSceneDirector::height)
        .field("startAngle", &CutSceneDirector::startAngle)
        .field("sweep", &CutSceneDirector::sweep)
        .field("nextScene", &CutSceneDirector::nextScene)
        .op("skip", &CutSceneDirector::skip);
}

} // namespace siren
